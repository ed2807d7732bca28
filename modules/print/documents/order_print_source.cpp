/*
 * Gathers one order for the documents and copies it field by field into an OrderPrintData: the
 * order row, its lines and shipments, its recorded changes and the column labels from the shop's
 * settings. The order row, the lines and the shipments must all be read, or the call returns
 * nullopt with a Chinese message in problem. The history and the settings only fall back: an empty
 * history, or the built-in labels.
 */
#include "order_print_source.h"

#include "core/settings/settings_text.h"
#include "db/order_history_repository.h"
#include "db/order_repository.h"
#include "db/order_shipping_repository.h"
#include "db/settings_repository.h"
#include "db/shipment_repository.h"

namespace quorvane::print {

std::optional<OrderPrintData> loadOrderPrintData(db::Database& db, const QString& orderId, QString& problem) {
    // The order row is read first, so a missing order is reported before its lines or shipments
    // are tried.
    const std::optional<db::ShippableOrder> order = db::OrderShippingRepository(db).order(orderId);
    if (!order) {
        problem = QStringLiteral("读取订单 %1 失败：订单不存在或数据库出错").arg(orderId);
        return std::nullopt;
    }
    const std::optional<std::vector<db::OrderLineRecord>> lines = db::OrderRepository(db).lines(orderId);
    const std::optional<QList<db::ShipmentRow>> shipments = db::ShipmentRepository(db).forOrder(orderId);
    // A failed read of either list stops the load. An order with no lines or no shipments still
    // loads, with empty lists.
    if (!lines || !shipments) {
        problem = QStringLiteral("读取订单 %1 的商品或发货记录失败").arg(orderId);
        return std::nullopt;
    }
    OrderPrintData data;
    data.id = order->id;
    data.status = order->status;
    data.account = order->account;
    data.user = order->user;
    data.tOrder = order->tOrder;
    data.name = order->name;
    data.tel = order->tel;
    data.mobile = order->mobile;
    data.zip = order->zip;
    data.address = order->address;
    data.notes = order->notes;
    data.service = order->service;
    data.payDate = order->payDate;
    data.confirmDate = order->confirmDate;
    data.rateDate = order->rateDate;
    for (const db::OrderLineRecord& line : *lines) {
        data.lines << PrintLine{line.sn,    line.name,   line.productClass, line.size, line.colour,
                                line.price, line.amount, line.total,        line.cheap};
    }
    for (const db::ShipmentRow& row : *shipments) {
        data.shipments << PrintShipment{row.date, row.carrier, row.number, row.freight, row.url};
    }
    // A database without the history table prints the sheet without it.
    for (const core::orders::HistoryEntry& entry : db::OrderHistoryRepository(db).entries(orderId).value_or(
             std::vector<core::orders::HistoryEntry>())) {
        // The change text is the action alone when there is no detail; otherwise it is the action,
        // a full-width colon and the detail, so action A with detail B gives A：B.
        data.history << PrintHistoryEntry{
            entry.time, entry.operatorName, entry.desk,
            entry.detail.isEmpty() ? entry.action : entry.action + QStringLiteral("：") + entry.detail};
    }
    // The shop's labels; a settings row that cannot be read keeps the built-in ones.
    core::settings::SystemSettings settings;
    // The stored value is applied only when the read succeeded and a value exists; otherwise the
    // SystemSettings defaults stay.
    if (const db::ReadResult<QString> stored = db::SettingsRepository(db).systemValue(); stored && *stored) {
        settings.applyStored(**stored);
    }
    // An empty class label keeps OrderPrintData's own default, while the size and colour labels
    // are copied as they are, even when empty.
    if (!settings.classLabel().isEmpty()) {
        data.classLabel = settings.classLabel();
    }
    data.sizeLabel = settings.sizeLabel();
    data.colourLabel = settings.colourLabel();
    return data;
}

}  // namespace quorvane::print
