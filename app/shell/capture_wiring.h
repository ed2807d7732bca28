// The order-capture commands of the main window's order menu: "在线下载订单"
// runs the online download (orders stored without a window), "检测确认订单" the
// trade-completion check with the progress bar, and "新订单提示" only carries
// its check mark.
#pragma once

#include <QObject>

#include <memory>

#include "capture/completion_check.h"
#include "capture/order_download.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class MainWindow;

class CaptureCommands : public QObject {
    Q_OBJECT

  public:
    CaptureCommands(AppContext& context, MainWindow& window, QObject* parent = nullptr);

    capture::OrderDownload& download() { return download_; }
    capture::CompletionCheck& completionCheck() { return check_; }

  private:
    capture::OrderDownload download_;
    capture::CompletionCheck check_;
};

}  // namespace quorvane::shell
