/*
 * Fills an order form from a marketplace trade page, reached three ways. recogniseButton reads the
 * clipboard or, given an order number, fetches the first marketplace's page directly or asks a
 * companion module for the second's; the module and the browser call back later through plain C
 * function pointers. Those callbacks reach objects only through the file-level
 * secondMarketplaceTargets slots, one per window kind, and browserTarget, which the destructors of
 * forms and recognisers reset so that a late callback finds nothing instead of a destroyed object.
 * read turns text into a RecognisedOrder and apply merges it into the form's draft, with a
 * FormGuard check after each step that can let the window close.
 */
#include "capture/recogniser.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "services/marketplace_login.h"
#include "services/page_text.h"
#include "services/prompts.h"

namespace quorvane::capture {

using services::withCrLf;
namespace {

QString emptyInputMessage(WindowKind kind) {
    return kind == WindowKind::Entry
               ? QStringLiteral("请先进入交易详情页面复制所有文字或添加订单编号再进行识别！")
               : QStringLiteral("请先进入交易详情页面复制所有文字或修改订单编号再进行识别！");
}

// Whether the form's window still exists; a form without a window always does.
class FormGuard {
  public:
    explicit FormGuard(RecognitionForm& form) : widget_(form.widget()), hadWidget_(widget_ != nullptr) {}
    bool alive() const { return !hadWidget_ || !widget_.isNull(); }

  private:
    QPointer<QWidget> widget_;
    bool hadWidget_;
};

// Waits with a local event loop, so timers, network replies and module callbacks keep running
// meanwhile. This is why guards are rechecked after every pause.
void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The run that waits for a module's callback, per window kind, and the
// receiver of the browser callback. The modules call back with plain function
// pointers, so these are the only way back to a window.
struct SecondMarketplaceTarget {
    Recogniser* recogniser = nullptr;
    RecognitionForm* form = nullptr;
};
// Slot 0 serves entry windows and slot 1 modification windows, as kindIndex picks.
std::array<SecondMarketplaceTarget, 2> secondMarketplaceTargets;
Recogniser* browserTarget = nullptr;

std::size_t kindIndex(WindowKind kind) {
    return kind == WindowKind::Entry ? 0 : 1;
}

void deliverSecondMarketplacePage(WindowKind kind, int form, const char* page) {
    // The slot is copied. An empty slot, never set or cleared by a destructor, drops the page.
    const SecondMarketplaceTarget target = secondMarketplaceTargets[kindIndex(kind)];
    if (target.recogniser && target.form) {
        // The module's page text goes through fromGbkResult and is recognised with the form code
        // the module passed.
        target.recogniser->recognise(*target.form, form, core::text::fromGbkResult(page));
    }
}

}  // namespace
}  // namespace quorvane::capture

extern "C" {
// One entry point per window kind, because the callback gets no pointer to tell the windows apart.
static void QUORVANE_CALL quorvaneEntrySecondMarketplacePage(int form, const char* page) {
    quorvane::capture::deliverSecondMarketplacePage(quorvane::capture::WindowKind::Entry, form, page);
}
static void QUORVANE_CALL quorvaneModificationSecondMarketplacePage(int form, const char* page) {
    quorvane::capture::deliverSecondMarketplacePage(quorvane::capture::WindowKind::Modification, form, page);
}
static void QUORVANE_CALL quorvaneBrowserOrder(const char* orderNumber) {
    if (quorvane::capture::browserTarget) {
        quorvane::capture::browserTarget->receiveBrowserOrder(
            quorvane::core::text::fromGbkResult(orderNumber).trimmed());
    }
}
}

namespace quorvane::capture {

using services::withCrLf;

RecognitionForm::~RecognitionForm() {
    // A destroyed form clears every slot naming it, so a later module callback is dropped.
    for (SecondMarketplaceTarget& target : secondMarketplaceTargets) {
        if (target.form == this) {
            target = {};
        }
    }
}

Recogniser::Recogniser(core::library::SysutilLibrary& sysutil, core::library::ModuleLibrary& spot,
                       core::library::CompanionModules& companions)
    : sysutil_(sysutil), companions_(companions), spot_(spot) {}

Recogniser::~Recogniser() {
    for (SecondMarketplaceTarget& target : secondMarketplaceTargets) {
        if (target.recogniser == this) {
            target = {};
        }
    }
    if (browserTarget == this) {
        browserTarget = nullptr;
    }
}

void Recogniser::recogniseButton(RecognitionForm& form) {
    // A form whose first-marketplace fetch is still running ignores further presses. The fetch
    // lets events run, so another press could otherwise start a nested fetch.
    if (busy_.count(&form) != 0) {
        return;
    }
    form.hideProductPicker();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard ? clipboard->text() : QString();
    core::orders::OrderDraft draft = form.draft();
    const QString number = draft.tOrder.trimmed();
    // The order number takes priority over copied text; only when both are blank is the operator
    // told what to do.
    if (copied.trimmed().isEmpty() && number.isEmpty()) {
        form.prompts().information(emptyInputMessage(form.windowKind()));
        return;
    }
    if (!number.isEmpty()) {
        // Second-marketplace order numbers carry a "-".
        if (form.windowKind() == WindowKind::Entry && number.contains(u'-')) {
            for (const ShopAccount& account : form.shopAccounts()) {
                if (account.type == kSecondMarketplace) {
                    selectDraftAccount(draft, account);
                    form.showDraft(draft);
                    break;
                }
            }
        }
        // kHtmlSource with an empty page means: fetch the page for the draft's account and number.
        recognise(form, kHtmlSource, QString());
        return;
    }
    // Copied text arrives with the platform's line ends; the recognition
    // library reads lines ending in CR LF.
    const RecognisedOrder order = read(kCopiedText, withCrLf(copied));
    if (order.isEmpty()) {
        // Something else was copied: say so instead of doing nothing.
        form.prompts().warning(noTradePageMessage());
        return;
    }
    apply(form, order);
}

void Recogniser::recognise(RecognitionForm& form, int formCode, const QString& page) {
    const FormGuard guard(form);
    QString text = page;
    // For kHtmlSource, the page argument is discarded and the text comes from the selected shop
    // account; any other code recognises the given page as is.
    if (formCode == kHtmlSource) {
        text.clear();
        const core::orders::OrderDraft draft = form.draft();
        const QList<ShopAccount> accounts = form.shopAccounts();
        const int selected = draftAccountIndex(accounts, draft);
        const QString number = draft.tOrder.trimmed();
        // Without a selected account or an order number, nothing happens and no message is shown.
        if (selected < 0 || number.isEmpty()) {
            return;
        }
        const ShopAccount& account = accounts[selected];
        if (account.type == kFirstMarketplace) {
            busy_.insert(&form);
            text = fetchFirstMarketplacePage(account, number);
            busy_.erase(&form);
            // The fetch let the program's events run: the window may be gone.
            if (!guard.alive()) {
                return;
            }
        } else if (account.type == kSecondMarketplace) {
            // The module answers later through its callback, which calls recognise again with the
            // module's form code and page.
            loadOnlineSpot(form, number);
            return;
        } else {
            // Other account types cannot be fetched and are left alone.
            return;
        }
    }
    apply(form, read(formCode, text));
}

RecognisedOrder Recogniser::read(int formCode, const QString& page) {
    return services::recognise(spot_, formCode, page);
}

void Recogniser::apply(RecognitionForm& form, const RecognisedOrder& order) {
    if (order.isEmpty()) {
        return;
    }
    const FormGuard guard(form);
    if (order.unpaid) {
        form.prompts().warning(services::unpaidWarning());
        // The guard is checked after the warning, since showing it may let the window close.
        if (!guard.alive()) {
            return;
        }
    }
    core::orders::OrderDraft draft = form.draft();
    // Only entry windows take the product lines from the page; a modification window keeps its
    // own.
    const bool takeLines = form.windowKind() == WindowKind::Entry;
    order.applyTo(draft, form.shopAccounts(), form.orderTypeEntries(), takeLines);
    form.showDraft(draft);
    if (takeLines && order.linesIncomplete) {
        // The other fields are filled; the operator enters the lines.
        form.prompts().warning(services::incompleteLinesWarning());
    }
}

QString Recogniser::fetchFirstMarketplacePage(const ShopAccount& account, const QString& orderNumber) {
    return services::fetchTradePage(sysutil_, account, orderNumber);
}

void Recogniser::loadOnlineSpot(RecognitionForm& form, const QString& orderNumber) {
    // The page comes back later through this window kind's callback; a
    // missing ppsync.so is reported by the module loader and never calls back.
    const WindowKind kind = form.windowKind();
    // This replaces any earlier request of the same kind, so only the latest form of each kind
    // receives the page.
    secondMarketplaceTargets[kindIndex(kind)] = {this, &form};
    companions_.loadOnlineSpot(orderNumber, secondMarketplaceCallback(kind));
}

bool Recogniser::isFilled(RecognitionForm& form) {
    return form.draft().isFilled();
}

bool Recogniser::waitForFilledForm(RecognitionForm& form, int pauses, int pauseMs) {
    const FormGuard guard(form);
    // The form is checked before the first pause and after each one, so `pauses` pauses give
    // pauses+1 checks. A closed window ends the wait as not filled.
    for (int i = 0;; ++i) {
        if (!guard.alive()) {
            return false;
        }
        if (isFilled(form)) {
            return true;
        }
        if (i >= pauses) {
            return false;
        }
        pause(pauseMs);
    }
}

void Recogniser::receiveBrowserOrder(const QString& orderNumber) {
    if (!opener_) {
        return;
    }
    RecognitionForm* form = opener_();
    if (!form) {
        return;
    }
    const FormGuard guard(*form);
    // Disabled while recognition runs; the window is enabled again only once the form is filled.
    form->setWindowEnabled(false);
    core::orders::OrderDraft draft = form->draft();
    draft.tOrder = orderNumber;
    form->showDraft(draft);
    // For the second marketplace this only starts the module; the wait below polls until its
    // callback has filled the form.
    recogniseButton(*form);
    const bool filled = guard.alive() && waitForFilledForm(*form);
    if (!guard.alive()) {
        return;
    }
    if (filled) {
        form->setWindowEnabled(true);
        form->bringToFront();
        return;
    }
    // On timeout, the window is closed after the message rather than left disabled.
    form->prompts().warning(QStringLiteral("由于网络超时，订单号：") + orderNumber +
                            QStringLiteral("添加失败，请稍后手动添加"));
    if (guard.alive()) {
        form->closeWindow();
    }
}

void Recogniser::setEntryWindowOpener(EntryWindowOpener opener) {
    opener_ = std::move(opener);
    // Setting an opener also makes this recogniser the one the browser callback reaches; the most
    // recent call wins.
    browserTarget = this;
}

BrowserCallback Recogniser::browserCallback() {
    return &quorvaneBrowserOrder;
}

SecondMarketplaceCallback Recogniser::secondMarketplaceCallback(WindowKind kind) {
    return kind == WindowKind::Entry ? &quorvaneEntrySecondMarketplacePage
                                     : &quorvaneModificationSecondMarketplacePage;
}

QString noTradePageMessage() {
    return QStringLiteral(
        "剪贴板中的内容不是网店的订单页面，无法识别！请在网店的订单详情页面全选并复制后再试。");
}

}  // namespace quorvane::capture
