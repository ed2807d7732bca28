#include "shell/capture_wiring.h"

#include <QAction>
#include <QPointer>
#include <QProgressBar>

#include "order_windows/entry_window.h"
#include "order_windows/order_windows.h"
#include "shell/main_window.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

class HiddenEntry : public capture::DownloadEntry {
  public:
    explicit HiddenEntry(orders::EntryWindow* window) : window_(window) {}
    ~HiddenEntry() override { close(); }
    HiddenEntry(const HiddenEntry&) = delete;
    HiddenEntry& operator=(const HiddenEntry&) = delete;

    capture::RecognitionForm& form() override { return window_->recognitionForm(); }
    void pressRecognise() override {
        if (window_) {
            window_->recogniseButton();
        }
    }
    void insertOrder() override {
        if (window_) {
            // A refused save leaves the window open: closed here, as the
            // order is not stored either way.
            window_->insertOrder();
            close();
        }
    }
    void close() override {
        if (window_) {
            window_->close();
        }
    }

  private:
    QPointer<orders::EntryWindow> window_;
};

}  // namespace

std::unique_ptr<capture::DownloadEntry> hiddenEntry(orders::EntryWindow* window) {
    if (!window) {
        return nullptr;
    }
    return std::make_unique<HiddenEntry>(window);
}

CaptureCommands::CaptureCommands(AppContext& context, MainWindow& window, orders::OrderWindows& orderWindows,
                                 QObject* parent)
    : QObject(parent),
      entries_(context.prompts(), [&orderWindows] { return hiddenEntry(orderWindows.createEntryWindow()); }),
      download_(
          context.db(), context.sysutil(), context.companions(), context.prompts(), context.currentOperator(),
          [this](const QString& loginId, const QString& number) { entries_.storeOrder(loginId, number); },
          [&window](const QString& text) { window.setStatusText(MainWindow::kStatusParts, text); }),
      check_(
          context.db(), context.sysutil(), context.prompts(),
          services::CompletionProgress{[&window](int count) {
                                           QProgressBar* bar = window.progressBar();
                                           bar->setRange(0, count);
                                           bar->setValue(0);
                                           bar->show();
                                           window.setEnabled(false);
                                       },
                                       [&window](int position) { window.progressBar()->setValue(position); },
                                       [&window] {
                                           window.progressBar()->hide();
                                           window.setEnabled(true);
                                       }}) {
    const QString menu = QStringLiteral("订单信息管理(&O)");
    connect(window.action(menu, QStringLiteral("在线下载订单")), &QAction::triggered, this,
            [this] { download_.downloadOrders(); });
    connect(window.action(menu, QStringLiteral("检测确认订单")), &QAction::triggered, this,
            [this] { check_.checkCompletedTrades(); });
    // "新订单提示" stands for a setting that only the start-up reads: choosing
    // it keeps the check mark as it was.
    QAction* notice = window.action(menu, QStringLiteral("新订单提示"));
    connect(notice, &QAction::triggered, this, [notice](bool checked) { notice->setChecked(!checked); });
}

}  // namespace quorvane::shell
