// The orders area placed into the main window: its filter bar in the main
// window's filter bar, its models on the two grids, its commands on the menu
// entries of the order menus and the order grid's context menus, and its part
// of the login (the operator box, the first search, the entries withdrawn from
// plain operators).
#pragma once

#include <memory>

#include "orders/orders_area.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::ui {
class WindowTracker;
}

namespace quorvane::shell {

class MainWindow;

// The order entry and modification windows it opens are told to
// openOrderWindows.
std::unique_ptr<orders::OrdersArea> createOrdersArea(AppContext& context, MainWindow& window,
                                                     ui::WindowTracker& openOrderWindows);

}  // namespace quorvane::shell
