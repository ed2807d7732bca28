// The order-capture commands of the main window's order menu: "在线下载订单"
// runs the online download (no window is involved), "检测确认订单" the
// trade-completion check with the progress bar, and "新订单提示" only carries
// its check mark. While either run goes on, a window-modal progress window
// over the main window names the shop or order at hand and lets the operator
// cancel the run.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "services/completion_check.h"
#include "services/order_download.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::ui {
class RunProgressDialog;
}

namespace quorvane::shell {

class MainWindow;

class CaptureCommands : public QObject {
    Q_OBJECT

  public:
    CaptureCommands(AppContext& context, MainWindow& window, QObject* parent = nullptr);

    services::OrderDownload& download() { return download_; }
    services::CompletionCheck& completionCheck() { return check_; }

    // The menu commands: each run with its progress window.
    void runDownload();
    void runCompletionCheck();
    template <typename Run>
    void runWithProgress(const QString& title, Run& run, const std::function<void()>& work);

  private:
    MainWindow& window_;
    services::OrderDownload download_;
    services::CompletionCheck check_;
    // The progress window of the run going on, if any.
    QPointer<ui::RunProgressDialog> progress_;
};

}  // namespace quorvane::shell
