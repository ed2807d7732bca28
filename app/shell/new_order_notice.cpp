#include "shell/new_order_notice.h"

#include <QAction>

#include "orders/orders_area.h"
#include "shell/main_window.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

QAction* noticeItem(MainWindow& window) {
    return window.action(QStringLiteral("订单信息管理(&O)"), QStringLiteral("新订单提示"));
}

}  // namespace

NewOrderNotice::NewOrderNotice(AppContext& context, MainWindow& window, orders::OrdersArea& orders,
                               QObject* parent)
    : QObject(parent), context_(context), window_(window), orders_(orders) {
    connect(noticeItem(window), &QAction::triggered, this, &NewOrderNotice::markChosen);
    connect(&watcher_, &services::NewOrderWatcher::newOrders, this, &NewOrderNotice::announce);
    connect(&window, &MainWindow::noticeBalloonClicked, this, &NewOrderNotice::showAnnouncedOrders);
}

void NewOrderNotice::sessionStarted() {
    session_ = true;
    if (noticeItem(window_)->isChecked()) {
        // The looks run as the operator and desk that just logged in.
        watcher_.start(context_.db().params(), context_.db().actor());
    } else {
        watcher_.stop();
    }
}

void NewOrderNotice::sessionEnded() {
    session_ = false;
    watcher_.stop();
}

void NewOrderNotice::markChosen(bool checked) {
    context_.config().write(QStringLiteral("setup"), QStringLiteral("neworder"),
                            checked ? QStringLiteral("1") : QStringLiteral("0"));
    if (session_) {
        sessionStarted();
    }
}

void NewOrderNotice::announce(const QStringList& orderIds, const QString& notice) {
    announced_ = orderIds;
    window_.showNoticeBalloon(notice);
}

void NewOrderNotice::showAnnouncedOrders() {
    if (announced_.isEmpty()) {
        return;
    }
    if (!window_.isVisible() || window_.isMinimized()) {
        window_.restoreFromTray();
    }
    orders_.list().showOrders(announced_);
}

}  // namespace quorvane::shell
