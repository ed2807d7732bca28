/*
 * Connects the logistics entries of the main window's menus and of the order grid's context menus
 * to shipping work on the selected orders. selectedOrderToShip and selectedOrderIds read the
 * current row or the selected block of the orders area's list into the forms that ShippingCommands
 * and the print module take. ShippingWindows, a child of the main window, holds the one
 * ShippingCommands and keeps at most one carrier window and one shipment-records window, reusing
 * them while they are open. wireShipping creates it once and hooks each entry; entries the window
 * lacks are skipped.
 */
#include "shell/shipping_wiring.h"

#include <QAction>
#include <QPointer>

#include <optional>

#include "orders/order_list_model.h"
#include "orders/orders_area.h"
#include "services/shipping_commands.h"
#include "shell/contact_wiring.h"
#include "shell/main_window.h"
#include "shipping/carrier_window.h"
#include "shipping/shipment_window.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shell {

std::optional<services::OrderToShip> selectedOrderToShip(orders::OrdersArea& area) {
    orders::OrderListPresenter& list = area.list();
    const int row = list.currentRow();
    // A current row of -1, or one the row store no longer holds, means no order.
    if (row < 0 || !list.rows().isValidRow(row)) {
        return std::nullopt;
    }
    services::OrderToShip order;
    order.id = list.rows().id(row);
    order.plat = list.rows().plat(row);
    order.status = list.rows().status(row);
    order.tOrder = list.rows().tOrder(row);
    // The account is the display text of the Shop column, not a value from the row store.
    order.account = list.model().cellText(row, orders::OrderListModel::Shop);
    return order;
}

QStringList selectedOrderIds(orders::OrdersArea& area) {
    orders::OrderListPresenter& list = area.list();
    if (list.currentRow() < 0) {
        return {};
    }
    QStringList ids;
    // Rows in the block that the store does not hold are left out, so the list can be shorter than
    // the block.
    const auto [first, last] = list.selectedBlock();
    for (int row = first; row <= last; ++row) {
        if (list.rows().isValidRow(row)) {
            ids << list.rows().id(row);
        }
    }
    return ids;
}

namespace {

std::optional<services::OrderToShip> selectedOrder(orders::OrdersArea& area) {
    return selectedOrderToShip(area);
}

void onEntries(MainWindow& window, std::initializer_list<std::pair<const char*, const char*>> entries,
               QObject* receiver, const std::function<void()>& command) {
    for (const auto& [menu, caption] : entries) {
        // A null action, meaning the window has no such entry, is skipped; using the receiver as
        // the context ends the connection when the receiver is destroyed.
        if (QAction* action = window.action(QString::fromUtf8(menu), QString::fromUtf8(caption))) {
            QObject::connect(action, &QAction::triggered, receiver, [command] { command(); });
        }
    }
}

// Keeps the one carrier window and the one shipment-records window.
class ShippingWindows : public QObject {
  public:
    // Parented to the main window, so it is deleted with it, and so are the connections made
    // against it.
    ShippingWindows(AppContext& context, MainWindow& window, orders::OrdersArea& area)
        : QObject(&window),
          context_(context),
          window_(window),
          area_(area),
          commands_(context.db(), context.sysutil(), context.companions(), context.systemSettings(),
                    context.prompts()) {
        commands_.setOrderChangedCallback(orderChangedCallback());
    }

    void openCarriers() {
        // The QPointer becomes null when WA_DeleteOnClose deletes a closed window, so a closed
        // window is built anew and an open one is only reloaded.
        if (!carriers_) {
            carriers_ = new shipping::CarrierWindow(context_, &window_);
            carriers_->setAttribute(Qt::WA_DeleteOnClose);
            ui::centreOverOwner(carriers_);
        } else {
            carriers_->reload();
        }
        carriers_->show();
        carriers_->raise();
        carriers_->activateWindow();
    }

    void openShipments() {
        // The window is neither opened nor reset without a selected order.
        if (!selectedOrder(area_)) {
            context_.prompts().warning(QStringLiteral("未选择订单！！"));
            return;
        }
        if (!shipments_) {
            orders::OrdersArea* area = &area_;
            // The window gets a function instead of an id, so it reads the order selected at the
            // time it asks; without a selection it gets the id of an empty OrderToShip.
            shipments_ = new shipping::ShipmentWindow(
                context_, [area] { return selectedOrder(*area).value_or(services::OrderToShip{}).id; },
                &window_);
            shipments_->setAttribute(Qt::WA_DeleteOnClose);
            ui::centreOverOwner(shipments_);
        } else {
            shipments_->reset();
        }
        shipments_->show();
        shipments_->raise();
        shipments_->activateWindow();
    }

    void ship() {
        if (const std::optional<services::OrderToShip> order = selectedOrder(area_)) {
            commands_.ship(*order);
        }
    }

    // Without a current row the list is empty and is still passed on.
    void shipBatch() { commands_.shipBatch(selectedOrderIds(area_)); }

    void shipAgain() {
        if (const std::optional<services::OrderToShip> order = selectedOrder(area_)) {
            commands_.shipAgain(*order);
        }
    }

  private:
    AppContext& context_;
    MainWindow& window_;
    orders::OrdersArea& area_;
    services::ShippingCommands commands_;
    QPointer<shipping::CarrierWindow> carriers_;
    QPointer<shipping::ShipmentWindow> shipments_;
};

}  // namespace

void wireShipping(AppContext& context, MainWindow& window, orders::OrdersArea& ordersArea) {
    // The main window owns this object as its QObject parent.
    auto* windows = new ShippingWindows(context, window, ordersArea);
    onEntries(window, {{"物流信息管理(&E)", "常用物流管理"}}, windows,
              [windows] { windows->openCarriers(); });
    // The menu entry and the context-menu entry run the same command.
    onEntries(window, {{"物流信息管理(&E)", "查看物流信息"}, {"表格1右键菜单", "查看物流(&S)"}}, windows,
              [windows] { windows->openShipments(); });
    onEntries(window, {{"物流信息管理(&E)", "输入物流信息(&W)"}, {"表格1右键菜单", "操作发货(&W)"}}, windows,
              [windows] { windows->ship(); });
    onEntries(window, {{"物流信息管理(&E)", "重新操作发货"}, {"表格1右键菜单", "重新发货(&Q)"}}, windows,
              [windows] { windows->shipAgain(); });
    onEntries(window, {{"表格1右键菜单2", "订单批量发货"}}, windows, [windows] { windows->shipBatch(); });
    // The waybills of the selected orders in one print job of the print module.
    onEntries(window, {{"表格1右键菜单2", "批量打印快递单"}}, windows, [&context, &ordersArea] {
        const QStringList ids = selectedOrderIds(ordersArea);
        // No print job is started when no order is selected.
        if (!ids.isEmpty()) {
            context.companions().loadBatchPrint(ids, context.systemSettings().defaultCarrier(),
                                                context.systemSettings().waybillPrinter());
        }
    });
}

}  // namespace quorvane::shell
