// "新订单提示": while the menu item carries its check mark (kept in config.ini
// as `neworder` and restored at start), the orders other desks store are
// looked for at an interval and told in a tray balloon; a click on the
// balloon brings the window back with those orders in the list.
#pragma once

#include <QObject>
#include <QStringList>

#include "services/new_order_watcher.h"

namespace quorvane {
class AppContext;
namespace orders {
class OrdersArea;
}
}  // namespace quorvane

namespace quorvane::shell {

class MainWindow;

class NewOrderNotice : public QObject {
    Q_OBJECT

  public:
    NewOrderNotice(AppContext& context, MainWindow& window, orders::OrdersArea& orders,
                   QObject* parent = nullptr);

    services::NewOrderWatcher& watcher() { return watcher_; }
    // The orders of the latest balloon.
    const QStringList& announcedOrders() const { return announced_; }

    // After a login (also a change of operator): looks as this operator and
    // desk while the mark is set.
    void sessionStarted();
    // Before the connection closes: no more looks.
    void sessionEnded();
    // The balloon was clicked: the window comes back and lists the orders.
    void showAnnouncedOrders();

  private:
    // The menu item was chosen: the mark is stored and the looks follow it.
    void markChosen(bool checked);
    void announce(const QStringList& orderIds, const QString& notice);

    AppContext& context_;
    MainWindow& window_;
    orders::OrdersArea& orders_;
    services::NewOrderWatcher watcher_;
    QStringList announced_;
    bool session_ = false;
};

}  // namespace quorvane::shell
