// The buyer and shop commands of the main window: "联系客户(&M)" /
// "联系客户(&C)" open the messenger address of the selected order's buyer;
// "评价客户(&R)" (both menus and the rating label) opens the online module's
// rating pop-up beside the selected row, closed again when the window loses
// the focus or closes and when the selection changes; "订单批量评价" rates the
// selected orders; "网店浏览器" opens the shop-browser chooser and
// "在浏览器中查看" the shop browser on the selected order's trade page.
#pragma once

#include "core/library/companion_modules.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::orders {
class OrderListPresenter;
class OrdersArea;
}  // namespace quorvane::orders

namespace quorvane::shell {

class MainWindow;

void wireBuyerContact(AppContext& context, MainWindow& window, orders::OrdersArea& ordersArea);

// The callback handed to the online module (onlinewatch): the order list of
// the main window shows the stored status of the order the module changed.
core::library::exports::OrderChangedCallback* orderChangedCallback();
// The order list that callback updates (set by wireBuyerContact).
void setOrderChangedList(orders::OrderListPresenter* list);

}  // namespace quorvane::shell
