#include "db/order_repository.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include "orders/order_lines.h"
#include "orders/order_operations.h"
#include "time/date_value.h"

namespace quorvane::db {
namespace {

// The fields of an order record, in the order of OrderCursor::columns_.
const char* const kOrderFields[12] = {"id",     "pay_date", "account", "plat",    "name",    "tel",
                                      "mobile", "address",  "user",    "t_order", "service", "status"};

QString errorText(const QSqlError& error) {
    QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

QString textAt(const QSqlQuery& q, int column) {
    return column < 0 ? QString() : q.value(column).toString();
}

}  // namespace

bool OrderCursor::next() {
    return ok_ && query_ && query_->next();
}

void OrderCursor::read(OrderRecord& r) const {
    const QSqlQuery& q = *query_;
    r.id = textAt(q, columns_[0]);
    if (columns_[1] >= 0) {
        const QVariant payDate = q.value(columns_[1]);
        r.payDate = payDate.isNull() ? QString() : time::databaseDateText(payDate.toDate());
    } else {
        r.payDate.clear();
    }
    r.account = textAt(q, columns_[2]);
    r.plat = textAt(q, columns_[3]);
    r.name = textAt(q, columns_[4]);
    r.tel = textAt(q, columns_[5]);
    r.mobile = textAt(q, columns_[6]);
    r.address = textAt(q, columns_[7]);
    r.user = textAt(q, columns_[8]);
    r.tOrder = textAt(q, columns_[9]);
    r.service = textAt(q, columns_[10]);
    r.status = textAt(q, columns_[11]);
}

void OrderCursor::release() {
    if (query_) {
        query_->finish();
        query_.reset();
    }
    ok_ = false;
}

OrderCursor OrderRepository::search(const orders::Statement& statement) {
    OrderCursor cursor;
    if (!db_.isOpen()) {
        cursor.error_ = QStringLiteral("not connected to the database");
        return cursor;
    }
    cursor.query_ = std::make_unique<QSqlQuery>(QSqlDatabase::database(db_.connectionName(), false));
    QSqlQuery& q = *cursor.query_;
    q.setForwardOnly(true);
    bool ok = false;
    if (statement.values.isEmpty()) {
        ok = q.exec(statement.sql);
    } else if (q.prepare(statement.sql)) {
        for (const QVariant& value : statement.values) {
            q.addBindValue(value);
        }
        ok = q.exec();
    }
    if (!ok) {
        cursor.error_ = errorText(q.lastError());
        cursor.query_.reset();
        return cursor;
    }
    cursor.ok_ = true;
    cursor.size_ = std::max(0, q.size());
    // The first field of a name wins: the product-code search also returns the
    // id of each line after the order's own id.
    const QSqlRecord record = q.record();
    for (int i = 0; i < 12; ++i) {
        cursor.columns_[i] = record.indexOf(QLatin1String(kOrderFields[i]));
    }
    return cursor;
}

std::optional<std::vector<OrderLineRecord>> OrderRepository::lines(const QString& orderId) {
    Query q = run(orders::detailLinesStatement(orderId));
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
    Query q = run(orders::linePictureStatement(lineId));
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next() ? q.bytes("product_images") : QByteArray();
}

bool OrderRepository::setStatus(const QString& orderId, int code, const QDateTime& now) {
    return run(orders::setStatusStatement(orderId, code, now)).ok();
}

std::optional<int> OrderRepository::convertToFormal(const QString& orderId) {
    // A failing look-up counts as "no shipment".
    Query shipments = run(orders::shipmentsOfOrderStatement(orderId));
    const int status = orders::formalStatus(shipments.next());
    if (!run(orders::convertStatement(orderId, status)).ok()) {
        return std::nullopt;
    }
    return status;
}

bool OrderRepository::makeTemporary(const QString& orderId) {
    return run(orders::makeTemporaryStatement(orderId)).ok();
}

bool OrderRepository::deleteShipments(const QString& orderId) {
    return run(orders::deleteShipmentsStatement(orderId)).ok();
}

bool OrderRepository::deleteOrder(const QString& orderId) {
    for (const orders::Statement& statement : orders::deleteOrderStatements(orderId)) {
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
        for (const orders::Statement& statement :
             orders::mergeStatements(survivorId, mergedId, joinedNumbers)) {
            if (!run(statement).ok()) {
                failed = true;
                break;
            }
        }
    }
    return !failed;
}

}  // namespace quorvane::db
