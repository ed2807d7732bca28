#include "db/order_repository.h"

#include "core/orders/order_operations.h"
#include "db/order_statements.h"

namespace quorvane::db {
namespace {

// The fields of an order record, in the order of OrderCursor::columns_.
const char* const kOrderFields[12] = {"id",     "pay_date", "account", "plat",    "name",    "tel",
                                      "mobile", "address",  "user",    "t_order", "service", "status"};

}  // namespace

bool OrderCursor::next() {
    return result_.next();
}

void OrderCursor::read(OrderRecord& r) const {
    r.id = result_.text(columns_[0]);
    // The list shows the date of the payment time only.
    r.payDate = result_.text(columns_[1]).left(10);
    r.account = result_.text(columns_[2]);
    r.plat = result_.text(columns_[3]);
    r.name = result_.text(columns_[4]);
    r.tel = result_.text(columns_[5]);
    r.mobile = result_.text(columns_[6]);
    r.address = result_.text(columns_[7]);
    r.user = result_.text(columns_[8]);
    r.tOrder = result_.text(columns_[9]);
    r.service = result_.text(columns_[10]);
    r.status = result_.text(columns_[11]);
}

void OrderCursor::release() {
    result_.release();
}

OrderCursor OrderRepository::search(const db::Statement& statement) {
    OrderCursor cursor;
    cursor.result_ = runNative(db_, statement.sql, statement.values);
    // The first field of a name wins: the product-code search also returns the
    // id of each line after the order's own id.
    for (int i = 0; i < 12; ++i) {
        cursor.columns_[i] = cursor.result_.column(QLatin1String(kOrderFields[i]));
    }
    return cursor;
}

std::optional<std::vector<OrderLineRecord>> OrderRepository::lines(const QString& orderId) {
    Query q = run(db::detailLinesStatement(orderId));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<OrderLineRecord> lines;
    while (q.next()) {
        lines.push_back({q.text("id"), q.text("product_sn"), q.text("product_name"), q.text("product_class"),
                         q.text("product_size"), q.text("product_color"), q.text("product_price"),
                         q.text("product_amount"), q.text("product_total"), q.text("cheap")});
    }
    return lines;
}

std::optional<QByteArray> OrderRepository::linePicture(const QString& lineId) {
    Query q = run(db::linePictureStatement(lineId));
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next() ? q.bytes("product_images") : QByteArray();
}

std::optional<int> OrderRepository::storedStatus(const QString& orderId) {
    Query q = run(db::storedStatusStatement(orderId));
    if (!q.next()) {
        return std::nullopt;
    }
    return q.integer(QStringLiteral("status"));
}

bool OrderRepository::setStatus(const QString& orderId, int code, const QDateTime& now) {
    return run(db::setStatusStatement(orderId, code, now)).ok();
}

std::optional<int> OrderRepository::convertToFormal(const QString& orderId) {
    // A failing look-up counts as "no shipment".
    Query shipments = run(db::shipmentsOfOrderStatement(orderId));
    const int status = core::orders::formalStatus(shipments.next());
    if (!run(db::convertStatement(orderId, status)).ok()) {
        return std::nullopt;
    }
    return status;
}

bool OrderRepository::makeTemporary(const QString& orderId) {
    return run(db::makeTemporaryStatement(orderId)).ok();
}

bool OrderRepository::deleteShipments(const QString& orderId) {
    return run(db::deleteShipmentsStatement(orderId)).ok();
}

bool OrderRepository::deleteOrder(const QString& orderId) {
    for (const db::Statement& statement : db::deleteOrderStatements(orderId)) {
        if (!run(statement).ok()) {
            return false;
        }
    }
    return true;
}

bool OrderRepository::merge(const QString& survivorId, const QStringList& mergedIds,
                            const QString& joinedNumbers) {
    bool failed = false;
    for (const QString& mergedId : mergedIds) {
        if (mergedId == survivorId) {
            // Merging an order into itself would delete it.
            continue;
        }
        for (const db::Statement& statement : db::mergeStatements(survivorId, mergedId, joinedNumbers)) {
            if (!run(statement).ok()) {
                failed = true;
                break;
            }
        }
    }
    return !failed;
}

}  // namespace quorvane::db
