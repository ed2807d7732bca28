// The logistics menu entries of the main window: "常用物流管理" opens the
// carrier window; "查看物流信息" / "查看物流(&S)" the shipment-records window of
// the selected order; "输入物流信息(&W)" / "操作发货(&W)" and "重新操作发货" /
// "重新发货(&Q)" ship the selected order through the online module, and
// "订单批量发货" the selected orders; "批量打印快递单" hands the selected orders to
// the print module's batch waybills.
#pragma once

#include <QStringList>

#include <optional>

#include "services/shipping_commands.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::orders {
class OrdersArea;
}

namespace quorvane::shell {

class MainWindow;

// The selected row of the order grid as the online module's commands read it;
// nullopt without a current row.
std::optional<services::OrderToShip> selectedOrderToShip(orders::OrdersArea& area);
// The ids of the selected block of rows, in the order of the list.
QStringList selectedOrderIds(orders::OrdersArea& area);

void wireShipping(AppContext& context, MainWindow& window, orders::OrdersArea& ordersArea);

}  // namespace quorvane::shell
