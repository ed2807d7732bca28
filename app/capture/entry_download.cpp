/*
 * Stores one downloaded order by driving a hidden entry window. The shop is selected by login, the
 * order number is typed and recognise is pressed; then the form is polled until filled and the
 * window's own save runs. Recognition and waiting can run the event loop, so a guard records
 * whether a window existed and is checked after those steps, so that a window closed meanwhile is
 * not touched again.
 */
#include "capture/entry_download.h"

#include <QPointer>
#include <QWidget>

#include "capture/recogniser.h"
#include "services/order_download.h"
#include "services/prompts.h"

namespace quorvane::capture {
namespace {

// Whether a form's window still exists; a form without a window always does.
class WindowGuard {
  public:
    explicit WindowGuard(RecognitionForm& form) : widget_(form.widget()), hadWidget_(widget_ != nullptr) {}
    bool alive() const { return !hadWidget_ || !widget_.isNull(); }

  private:
    QPointer<QWidget> widget_;
    bool hadWidget_;
};

}  // namespace

EntryWindowDownload::EntryWindowDownload(services::Prompts& prompts, EntryOpener openEntry)
    : prompts_(prompts), openEntry_(std::move(openEntry)) {}

void EntryWindowDownload::storeOrder(const QString& loginId, const QString& number) {
    // Without an opener, or when the opener yields nothing, the order counts as failed.
    std::unique_ptr<DownloadEntry> entry = openEntry_ ? openEntry_() : nullptr;
    if (!entry) {
        prompts_.warning(services::orderFailedMessage(number));
        return;
    }
    RecognitionForm& form = entry->form();
    const WindowGuard guard(form);
    selectAccountByLogin(form, loginId);
    form.setText(FormField::OrderNumber, number.trimmed());
    entry->pressRecognise();
    // Example: with the default 21 pauses of 500 ms, the form is checked 22 times over about 10.5
    // seconds before giving up.
    const bool filled = guard.alive() && Recogniser::waitForFilledForm(form, pauses_, pauseMs_);
    if (!filled) {
        prompts_.warning(services::orderFailedMessage(number));
        // A window that has already gone is not closed again.
        if (guard.alive()) {
            entry->close();
        }
        return;
    }
    // The save reports its own outcome, as after the operator's press.
    entry->insertOrder();
}

}  // namespace quorvane::capture
