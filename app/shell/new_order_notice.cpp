#include "shell/new_order_notice.h"

#include <QAction>
#include <QApplication>
#include <QThread>

#include <utility>

#include "orders/orders_area.h"
#include "shell/capture_wiring.h"
#include "shell/main_window.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

const QString kOrderMenu = QStringLiteral("订单信息管理(&O)");

QAction* noticeItem(MainWindow& window) {
    return window.action(kOrderMenu, QStringLiteral("新订单提示"));
}

}  // namespace

NewOrderNotice::NewOrderNotice(AppContext& context, MainWindow& window, orders::OrdersArea& orders,
                               CaptureCommands& capture, QObject* parent)
    : QObject(parent),
      context_(context),
      window_(window),
      orders_(orders),
      capture_(capture),
      soldCheck_(context.db(), context.sysutil()) {
    connect(noticeItem(window), &QAction::triggered, this, &NewOrderNotice::markChosen);
    connect(&watcher_, &services::NewOrderWatcher::newOrders, this, &NewOrderNotice::announce);
    connect(&soldCheck_, &services::SoldItemsCheck::unstoredOrdersFound, this, &NewOrderNotice::offer);
    connect(&window, &MainWindow::noticeBalloonClicked, this, &NewOrderNotice::balloonClicked);
    soldCheck_.setGate([this] { return programIdle(); });
    // The listed numbers are compared on the looks' own connection, in
    // their worker: a large order table never holds the window.
    soldCheck_.setHeldNumbersLookup(
        [this](const QStringList& numbers, services::SoldItemsCheck::HeldNumbersDone done) {
            watcher_.findHeldNumbers(numbers, std::move(done));
        });
    capture_.setBackgroundCheck(&soldCheck_);
}

bool NewOrderNotice::programIdle() const {
    // Level 1 is the program's own event loop: anything deeper is a modal
    // dialog, a menu or a wait of another command.
    return QThread::currentThread()->loopLevel() <= 1 && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget() && !capture_.busy();
}

void NewOrderNotice::sessionStarted() {
    session_ = true;
    if (noticeItem(window_)->isChecked()) {
        // The looks run as the operator and desk that just logged in.
        watcher_.start(context_.db().params(), context_.db().actor());
        soldCheck_.start();
    } else {
        watcher_.stop();
        soldCheck_.stop();
    }
}

void NewOrderNotice::sessionEnded() {
    session_ = false;
    watcher_.stop();
    soldCheck_.stop();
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
    balloon_ = Balloon::NewOrders;
    window_.showNoticeBalloon(notice);
}

void NewOrderNotice::offer(const services::UnstoredOrders& unstored, const QString& text) {
    offered_ = unstored.numbers;
    balloon_ = Balloon::UnstoredOrders;
    // The bar of a narrow window has room for the count only; its tip names
    // the shops.
    window_.showNoticeBalloon(text,
                              services::unstoredOrdersBarText(static_cast<int>(unstored.numbers.size())),
                              QStringLiteral("店铺：") + unstored.shops.join(QStringLiteral("、")) +
                                  QStringLiteral("\n点击下载这些已付款订单（在线下载订单）"));
}

void NewOrderNotice::balloonClicked() {
    switch (std::exchange(balloon_, Balloon::None)) {
        case Balloon::NewOrders:
            showAnnouncedOrders();
            return;
        case Balloon::UnstoredOrders:
            downloadOfferedOrders();
            return;
        case Balloon::None:
            return;
    }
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

void NewOrderNotice::downloadOfferedOrders() {
    if (offered_.isEmpty()) {
        return;
    }
    // The progress window of the download is modal over the main window.
    if (!window_.isVisible() || window_.isMinimized()) {
        window_.restoreFromTray();
    }
    // The menu item itself: the same run, and nothing for an operator to
    // whom the item is not open.
    window_.action(kOrderMenu, QStringLiteral("在线下载订单"))->trigger();
}

}  // namespace quorvane::shell
