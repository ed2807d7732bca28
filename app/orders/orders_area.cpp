#include "orders/orders_area.h"

namespace quorvane::orders {

OrdersArea::OrdersArea(AppContext& context, OrdersAreaWidgets widgets, QObject* parent)
    : QObject(parent), widgets_(std::move(widgets)) {
    if (!widgets_.list.filterTemporary) {
        widgets_.list.filterTemporary = widgets_.menus.filterTemporary;
    }
    detail_ = std::make_unique<OrderDetailPresenter>(context, widgets_.detail);
    list_ = std::make_unique<OrderListPresenter>(context, widgets_.list, detail_.get());
    status_ =
        std::make_unique<OrderStatusController>(context, *list_, widgets_.menus, widgets_.openOrderStatus);
}

OrdersArea::~OrdersArea() = default;

void OrdersArea::withdrawFromPlainOperator() {
    OrderMenuActions& m = widgets_.menus;
    for (QAction* action :
         {m.deleteOrHide.data(), m.deleteContext.data(), m.convertMain.data(), m.convertContext.data()}) {
        withdraw(action);
    }
    if (m.statusMenu) {
        withdraw(m.statusMenu->menuAction());
    }
}

}  // namespace quorvane::orders
