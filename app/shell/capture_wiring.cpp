/*
 * Builds the two capture runs from the application context and binds them to the order menu. The
 * completion check drives the main window's progress bar, whose maximum is later read back as the
 * count shown in the progress window. Both commands pass through waitForBackgroundCheck and then
 * runWithProgress, which sets progress_ only for the length of the run; every callback tests
 * progress_ because it is null outside a run. A command that must wait is kept in waiting_ and
 * replayed from the event loop after checkFinished.
 */
#include "shell/capture_wiring.h"

#include <QAction>
#include <QProgressBar>
#include <QTimer>

#include <utility>

#include "shell/main_window.h"
#include "ui/app_context.h"
#include "ui/run_progress_dialog.h"

namespace quorvane::shell {
namespace {

// While orders is zero the shop's paid-order list is still being read. For example, shop 2 of 3 at
// order 4 of 10 gives "网店 2/3：" with the login, then "正在下载第 4/10 条订单".
QString downloadStepText(const services::DownloadStep& step) {
    const QString shop = QStringLiteral("网店 %1/%2：%3").arg(step.shop).arg(step.shops).arg(step.loginId);
    if (step.orders == 0) {
        return shop + QStringLiteral("\n正在读取已付款订单列表……");
    }
    return shop + QStringLiteral("\n正在下载第 %1/%2 条订单").arg(step.order).arg(step.orders);
}

QString checkStepText(int position, int count, const QString& orderNumber, const QString& loginId) {
    return QStringLiteral("正在检测第 %1/%2 条订单：%3\n网店：%4")
        .arg(position)
        .arg(count)
        .arg(orderNumber, loginId);
}

}  // namespace

CaptureCommands::CaptureCommands(AppContext& context, MainWindow& window, QObject* parent)
    : QObject(parent),
      window_(window),
      download_(context.db(), context.sysutil(), context.companions(), context.prompts(),
                context.module(QStringLiteral("spot.so")), context.currentOperator(),
                [&window](const QString& text) { window.setStatusText(MainWindow::kStatusParts, text); }),
      check_(context.db(), context.sysutil(), context.prompts(),
             services::CompletionProgress{
                 [this](int count) {
                     // The bar's maximum set here is the count that the step callback below reads
                     // back.
                     QProgressBar* bar = window_.progressBar();
                     bar->setRange(0, count);
                     bar->setValue(0);
                     bar->show();
                 },
                 [this](int position) { window_.progressBar()->setValue(position); },
                 [this] {
                     window_.progressBar()->hide();
                     if (progress_) {
                         progress_->hide();
                     }
                 },
                 [this](int position, const QString& orderNumber, const QString& loginId) {
                     if (progress_) {
                         // position is 1-based, so position 3 of 10 shows 2 of 10 done.
                         const int count = window_.progressBar()->maximum();
                         progress_->showStep(checkStepText(position, count, orderNumber, loginId),
                                             position - 1, count);
                     }
                 }}) {
    download_.setProgress(services::DownloadProgress{
        [this](const services::DownloadStep& step) {
            if (progress_) {
                // With orders at zero the window shows 0 of 0; otherwise order is 1-based and
                // order - 1 orders count as done.
                progress_->showStep(downloadStepText(step), step.orders == 0 ? 0 : step.order - 1,
                                    step.orders);
            }
        },
        [this] {
            if (progress_) {
                progress_->hide();
            }
        }});
    const QString menu = QStringLiteral("订单信息管理(&O)");
    connect(window.action(menu, QStringLiteral("在线下载订单")), &QAction::triggered, this,
            [this] { runDownload(); });
    connect(window.action(menu, QStringLiteral("检测确认订单")), &QAction::triggered, this,
            [this] { runCompletionCheck(); });
}

// Runs one long capture command under a window-modal progress window with a
// cancel button: no other command of the main window starts meanwhile, and
// the window keeps repainting.
template <typename Run>
void CaptureCommands::runWithProgress(const QString& title, Run& run, const std::function<void()>& work) {
    // There is only one progress_ slot, so a second run is refused while one is running or its
    // window is up.
    if (run.running() || progress_) {
        return;
    }
    // The dialog lives on the stack for the whole synchronous work() call and is destroyed when
    // this method returns.
    ui::RunProgressDialog progress(title, &window_);
    progress_ = &progress;
    // The run polls the cancel button through this check. It is cleared afterwards so that the run
    // never asks the destroyed dialog.
    run.setCancelCheck([&progress] { return progress.cancelRequested(); });
    work();
    run.setCancelCheck({});
    progress_ = nullptr;
}

bool CaptureCommands::busy() const {
    return download_.running() || check_.running() || progress_ || waiting_;
}

void CaptureCommands::setBackgroundCheck(services::SoldItemsCheck* check) {
    backgroundCheck_ = check;
    if (!check) {
        return;
    }
    connect(check, &services::SoldItemsCheck::checkFinished, this, [this] {
        if (waiting_) {
            // Once the check's call has returned to the event loop.
            QTimer::singleShot(0, this, [this] {
                // std::exchange empties waiting_ before the call, so the command can queue itself
                // again through waitForBackgroundCheck if the check is still going.
                if (std::function<void()> command = std::exchange(waiting_, {})) {
                    command();
                }
            });
        }
    });
}

bool CaptureCommands::waitForBackgroundCheck(std::function<void()> command) {
    if (!backgroundCheck_ || !backgroundCheck_->checking()) {
        return false;
    }
    if (!backgroundCheck_->reading()) {
        // Only its comparison is still out: its answer would come during
        // the run and is dropped.
        backgroundCheck_->abandon();
        return false;
    }
    // Chosen while the check's request lets the events run: started here, the
    // run would be nested inside that request. The check gives up before its
    // next shop instead, and the command follows.
    backgroundCheck_->abandon();
    // Only the first waiting command is kept; another command chosen meanwhile is dropped.
    if (!waiting_) {
        waiting_ = std::move(command);
    }
    return true;
}

void CaptureCommands::runDownload() {
    if (waitForBackgroundCheck([this] { runDownload(); })) {
        return;
    }
    runWithProgress(QStringLiteral("在线下载订单"), download_, [this] { download_.downloadOrders(); });
}

void CaptureCommands::runCompletionCheck() {
    if (waitForBackgroundCheck([this] { runCompletionCheck(); })) {
        return;
    }
    runWithProgress(QStringLiteral("检测确认订单"), check_, [this] { check_.checkCompletedTrades(); });
}

}  // namespace quorvane::shell
