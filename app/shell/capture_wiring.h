// The order-capture commands of the main window's order menu: "在线下载订单"
// runs the online download (no window is involved), "检测确认订单" the
// trade-completion check with the progress bar, and "新订单提示" only carries
// its check mark.
#pragma once

#include <QObject>

#include "services/completion_check.h"
#include "services/order_download.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

class MainWindow;

class CaptureCommands : public QObject {
    Q_OBJECT

  public:
    CaptureCommands(AppContext& context, MainWindow& window, QObject* parent = nullptr);

    services::OrderDownload& download() { return download_; }
    services::CompletionCheck& completionCheck() { return check_; }

  private:
    services::OrderDownload download_;
    services::CompletionCheck check_;
};

}  // namespace quorvane::shell
