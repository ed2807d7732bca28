// The orders area of the main window: the order list with its filter bar, the
// detail pane, and the status commands with their menus, wired together.
// The main window hands over the widgets and menu entries it owns.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "orders/order_detail_presenter.h"
#include "orders/order_list_presenter.h"
#include "orders/order_menus.h"
#include "orders/order_status_controller.h"
#include "ui/app_context.h"

namespace quorvane::orders {

struct OrdersAreaWidgets {
    OrderListWidgets list;
    DetailPaneWidgets detail;
    OrderMenuActions menus;
    // The print module's LoadOrderStatus for an order id.
    std::function<void(const QString& orderId)> openOrderStatus;
};

class OrdersArea : public QObject {
    Q_OBJECT

  public:
    OrdersArea(AppContext& context, OrdersAreaWidgets widgets, QObject* parent = nullptr);
    ~OrdersArea() override;

    OrderListPresenter& list() { return *list_; }
    OrderDetailPresenter& detail() { return *detail_; }
    OrderStatusController& status() { return *status_; }
    OrderMenuActions& menus() { return widgets_.menus; }

    // Withdraws the entries a plain operator may not use ("删除/隐藏订单(&D)",
    // "删除订单(&D)", "订单转正", "转正式订单(&T)" and "订单状态调整"), or gives
    // them back to an administrator, with the status entries set for the
    // selected order.
    void applyOperatorRights(bool administrator);

  private:
    OrdersAreaWidgets widgets_;
    std::unique_ptr<OrderDetailPresenter> detail_;
    std::unique_ptr<OrderListPresenter> list_;
    std::unique_ptr<OrderStatusController> status_;
};

}  // namespace quorvane::orders
