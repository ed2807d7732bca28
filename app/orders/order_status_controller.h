// The commands on the selected order(s) of the order list: setting a status,
// making a temporary order formal, making an order temporary or deleting it,
// merging several orders, opening the print module's order-status window, and
// the menus that follow the selected order's status.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

#include "db/order_repository.h"
#include "orders/order_menus.h"
#include "ui/app_context.h"

namespace quorvane::orders {

class OrderListPresenter;

class OrderStatusController : public QObject {
    Q_OBJECT

  public:
    // openOrderStatus: the print module's LoadOrderStatus for an order id; when
    // empty, "订单状态(&Z)" is left to whoever owns the menu.
    OrderStatusController(AppContext& context, OrderListPresenter& list, OrderMenuActions& actions,
                          std::function<void(const QString& orderId)> openOrderStatus,
                          QObject* parent = nullptr);

    // Stores a new status for the selected order.
    void setOrderStatus(int code);
    // "订单转正", "转正式订单(&T)".
    void convertToFormal();
    // "删除/隐藏订单(&D)", "删除订单(&D)".
    void deleteOrHide();
    // "合并多条订单".
    void mergeSelected();
    // "订单状态(&Z)".
    void openOrderStatusWindow();
    // "订单历史": the recorded changes of the selected order in a window of
    // their own (not modal); null without a current row.
    QWidget* showHistory();
    // The status rule for the selected order.
    void updateStatusMenus();
    // The menu that the right button opens over the list now: the one-order
    // menu (after the status rule) when one row is selected, else the
    // several-orders menu; null without a current row.
    QMenu* prepareContextMenu();
    // Pops that menu up at a global position.
    void showContextMenu(const QPoint& globalPosition);

  private:
    void statusEntryTriggered(QAction* entry, bool checked);

    AppContext& context_;
    OrderListPresenter& list_;
    OrderMenuActions& actions_;
    std::function<void(const QString&)> openOrderStatus_;
    db::OrderRepository repository_;
};

}  // namespace quorvane::orders
