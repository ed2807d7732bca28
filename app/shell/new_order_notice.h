// "新订单提示": while the menu item carries its check mark (kept in config.ini
// as `neworder` and restored at start), the orders other desks store are
// looked for at an interval and told in a tray balloon; a click on the
// balloon brings the window back with those orders in the list. Beside it,
// at a longer interval, the shops' paid sold-items lists are compared with the
// stored orders; paid orders not stored yet are offered in the same balloon,
// and a click on that offer starts "在线下载订单" as its menu item does.
#pragma once

#include <QObject>
#include <QStringList>

#include "services/new_order_watcher.h"
#include "services/sold_items_check.h"

namespace quorvane {
class AppContext;
namespace orders {
class OrdersArea;
}
}  // namespace quorvane

namespace quorvane::shell {

class CaptureCommands;
class MainWindow;

class NewOrderNotice : public QObject {
    Q_OBJECT

  public:
    NewOrderNotice(AppContext& context, MainWindow& window, orders::OrdersArea& orders,
                   CaptureCommands& capture, QObject* parent = nullptr);

    services::NewOrderWatcher& watcher() { return watcher_; }
    services::SoldItemsCheck& soldItemsCheck() { return soldCheck_; }
    // The orders of the latest balloon.
    const QStringList& announcedOrders() const { return announced_; }
    // The paid orders of the latest offer to download them.
    const QStringList& offeredOrders() const { return offered_; }

    // Whether the sold-items check may send its requests now: no download,
    // completion check or progress window, no modal dialog, open menu or
    // other nested event loop.
    bool programIdle() const;

    // After a login (also a change of operator): looks as this operator and
    // desk while the mark is set.
    void sessionStarted();
    // Before the connection closes: no more looks.
    void sessionEnded();
    // The balloon was clicked: the window comes back and lists the orders,
    // or, when the balloon offered unstored paid orders, the download starts.
    void balloonClicked();
    void showAnnouncedOrders();
    void downloadOfferedOrders();

  private:
    // What the balloon on screen is about.
    enum class Balloon { None, NewOrders, UnstoredOrders };

    // The menu item was chosen: the mark is stored and the looks follow it.
    void markChosen(bool checked);
    void announce(const QStringList& orderIds, const QString& notice);
    void offer(const services::UnstoredOrders& unstored, const QString& text);

    AppContext& context_;
    MainWindow& window_;
    orders::OrdersArea& orders_;
    CaptureCommands& capture_;
    services::NewOrderWatcher watcher_;
    services::SoldItemsCheck soldCheck_;
    QStringList announced_;
    QStringList offered_;
    Balloon balloon_ = Balloon::None;
    bool session_ = false;
};

}  // namespace quorvane::shell
