// The order-capture commands of the main window's order menu: "在线下载订单"
// runs the online download (no window is involved) and "检测确认订单" the
// trade-completion check with the progress bar. While either run goes on, a
// window-modal progress window over the main window names the shop or order
// at hand and lets the operator cancel the run. A command chosen while the
// new-order notice's sold-items check waits for the network starts once that
// check has given up, so that it never runs nested inside the check's request.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "services/completion_check.h"
#include "services/order_download.h"
#include "services/sold_items_check.h"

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
    // A run, its progress window or a command waiting for its turn is there.
    bool busy() const;
    // The background check that the commands wait for (may be null).
    void setBackgroundCheck(services::SoldItemsCheck* check);
    template <typename Run>
    void runWithProgress(const QString& title, Run& run, const std::function<void()>& work);

  private:
    // True when the command has to wait for the background check: it then
    // runs once the check has returned.
    bool waitForBackgroundCheck(std::function<void()> command);

    MainWindow& window_;
    services::OrderDownload download_;
    services::CompletionCheck check_;
    // The progress window of the run going on, if any.
    QPointer<ui::RunProgressDialog> progress_;
    QPointer<services::SoldItemsCheck> backgroundCheck_;
    std::function<void()> waiting_;
};

}  // namespace quorvane::shell
