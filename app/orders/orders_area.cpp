/*
 * Builds the orders area's three parts in dependency order: the detail presenter first, since the
 * list presenter gets a pointer to it, then the list, then the status controller, which needs the
 * list. All three refer into widgets_, so the widget set moved in here must outlive them.
 */
#include "orders/orders_area.h"

namespace quorvane::orders {

OrdersArea::OrdersArea(AppContext& context, OrdersAreaWidgets widgets, QObject* parent)
    : QObject(parent), widgets_(std::move(widgets)) {
    // Without a filter of its own, the list reads the main menu's 过滤临时订单 entry, the one the
    // controller makes checkable.
    if (!widgets_.list.filterTemporary) {
        widgets_.list.filterTemporary = widgets_.menus.filterTemporary;
    }
    detail_ = std::make_unique<OrderDetailPresenter>(context, widgets_.detail);
    list_ = std::make_unique<OrderListPresenter>(context, widgets_.list, detail_.get());
    status_ =
        std::make_unique<OrderStatusController>(context, *list_, widgets_.menus, widgets_.openOrderStatus);
}

OrdersArea::~OrdersArea() = default;

void OrdersArea::applyOperatorRights(bool administrator) {
    OrderMenuActions& m = widgets_.menus;
    QList<QAction*> entries{m.deleteOrHide.data(), m.deleteContext.data(), m.convertMain.data(),
                            m.convertContext.data()};
    if (m.statusMenu) {
        // The status submenu is withdrawn through its menuAction, which covers the whole submenu
        // entry.
        entries << m.statusMenu->menuAction();
    }
    for (QAction* action : std::as_const(entries)) {
        if (administrator) {
            giveBack(action);
        } else {
            withdraw(action);
        }
    }
    // Giving back shows every entry, so the conversion entry is hidden again and the status rule
    // re-run for the selected order.
    if (administrator) {
        // The conversion entry of the context menu is shown for temporary
        // orders only.
        if (m.convertContext) {
            m.convertContext->setVisible(false);
        }
        status_->updateStatusMenus();
    }
}

}  // namespace quorvane::orders
