// The order-capture commands of the main window's order menu: "在线下载订单"
// runs the online download through hidden entry windows, "检测确认订单" the
// trade-completion check with the progress bar, and "新订单提示" only carries
// its check mark.
#pragma once

#include <QObject>

#include <memory>

#include "capture/entry_download.h"
#include "services/completion_check.h"
#include "services/order_download.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::orders {
class EntryWindow;
class OrderWindows;
}  // namespace quorvane::orders

namespace quorvane::shell {

class MainWindow;

// A hidden entry window as the download drives it. A save that a check
// refuses closes the window too, so that no hidden window outlives its order;
// a window still open when this is destroyed is closed.
std::unique_ptr<capture::DownloadEntry> hiddenEntry(orders::EntryWindow* window);

class CaptureCommands : public QObject {
    Q_OBJECT

  public:
    CaptureCommands(AppContext& context, MainWindow& window, orders::OrderWindows& orderWindows,
                    QObject* parent = nullptr);

    services::OrderDownload& download() { return download_; }
    capture::EntryWindowDownload& entryDownload() { return entries_; }
    services::CompletionCheck& completionCheck() { return check_; }

  private:
    capture::EntryWindowDownload entries_;
    services::OrderDownload download_;
    services::CompletionCheck check_;
};

}  // namespace quorvane::shell
