/*
 * Stores and reads shipment rows of `order_express` with every value bound and every id passed as
 * a number. The plain insert, update and remove run one statement each. The *Recorded variants
 * wrap them through recorded(), which opens a transaction, runs the change lambda, writes a
 * history entry through OrderHistoryRepository and commits, or rolls back when the lambda returns
 * nullopt. Update and remove first lock the stored row with locked(), so the history text names
 * the values that were replaced and the order they belong to.
 */
#include "db/shipment_repository.h"

#include "db/order_history_repository.h"

namespace quorvane::db {
namespace {

// Typed text as bound: never NULL, so an empty box stores the empty text.
QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// A shipment as the history names it: carrier and tracking number.
QString named(const ShipmentRow& row) {
    return row.carrier + QLatin1Char(' ') + row.number;
}

}  // namespace

// The order id is bound through toLongLong(), so a non-numeric orderId binds 0.
std::optional<QList<ShipmentRow>> ShipmentRepository::forOrder(const QString& orderId) {
    // InnoDB keeps no storage order for equal dates: the id keeps them in the
    // order they were stored.
    Query query =
        db_.run(QStringLiteral("select * from `order_express` where `oid` = ? order by `wdate`, `id`"),
                {orderId.toLongLong()});
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<ShipmentRow> rows;
    while (query.next()) {
        ShipmentRow row;
        row.id = query.text(QStringLiteral("id"));
        row.orderId = query.text(QStringLiteral("oid"));
        // The date is read back as a QDateTime, while insert and update take it as text.
        row.date = query.dateTime(QStringLiteral("wdate"));
        row.carrier = query.text(QStringLiteral("wname"));
        row.number = query.text(QStringLiteral("wno"));
        row.freight = query.text(QStringLiteral("wprice"));
        row.url = query.text(QStringLiteral("whttp"));
        row.note = query.text(QStringLiteral("wnote"));
        rows << row;
    }
    return rows;
}

bool ShipmentRepository::insert(const QString& orderId, const QString& date, const ShipmentRow& v) {
    return db_
        .run(QStringLiteral("INSERT INTO `order_express` (`id` ,`oid` ,`wdate` ,`wname` ,`wno` ,`wprice` "
                            ",`whttp` ,`wnote`) VALUES (NULL , ?, ?, ?, ?, ?, ?, ?)"),
             {orderId.toLongLong(), date, typed(v.carrier), typed(v.number), typed(v.freight), typed(v.url),
              typed(v.note)})
        .ok();
}

bool ShipmentRepository::update(const QString& shipmentId, const QString& date, const ShipmentRow& v) {
    Query query =
        db_.run(QStringLiteral("UPDATE `order_express` SET `wdate` = ?,`wname`=?,`wno` = ?,`wprice` "
                               "= ?,`whttp` = ?,`wnote` = ? WHERE `id` =?"),
                {date, typed(v.carrier), typed(v.number), typed(v.freight), typed(v.url), typed(v.note),
                 shipmentId.toLongLong()});
    return query.ok();
}

bool ShipmentRepository::remove(const QString& shipmentId) {
    return db_.run(QStringLiteral("delete from `order_express` where `id`=?"), {shipmentId.toLongLong()})
        .ok();
}

bool ShipmentRepository::recorded(const std::function<std::optional<RecordedChange>()>& change) {
    if (!db_.begin()) {
        return false;
    }
    // change runs inside the open transaction, so any row locks that locked() takes are held until
    // the commit or the rollback.
    const std::optional<RecordedChange> done = change();
    if (!done) {
        db_.rollback();
        return false;
    }
    // An empty orderId comes from locked() when the shipment row was gone; the transaction still
    // commits, but without a history entry.
    if (!done->orderId.isEmpty()) {
        // The result of record() is not checked; only commit() decides what this returns.
        OrderHistoryRepository(db_).record(done->orderId, core::orders::HistoryAction::Edited,
                                           QStringLiteral("发货记录：") + done->detail);
    }
    return db_.commit();
}

std::optional<ShipmentRow> ShipmentRepository::locked(const QString& shipmentId) {
    Query query =
        db_.run(QStringLiteral("select `oid`,`wname`,`wno` from `order_express` where `id` = ? for update"),
                {shipmentId.toLongLong()});
    if (!query.ok()) {
        return std::nullopt;
    }
    ShipmentRow row;
    // With no row the returned ShipmentRow stays default, with an empty orderId, which recorded()
    // treats as nothing to record.
    if (query.next()) {
        row.id = shipmentId;
        row.orderId = query.text(QStringLiteral("oid"));
        row.carrier = query.text(QStringLiteral("wname"));
        row.number = query.text(QStringLiteral("wno"));
    }
    return row;
}

bool ShipmentRepository::insertRecorded(const QString& orderId, const QString& date,
                                        const ShipmentRow& values) {
    return recorded([&]() -> std::optional<RecordedChange> {
        if (!insert(orderId, date, values)) {
            return std::nullopt;
        }
        // The history detail names carrier and number as typed; for example carrier "SF" and
        // number "123" give "SF 123".
        return RecordedChange{orderId, QStringLiteral("新增 ") + named(values)};
    });
}

bool ShipmentRepository::updateRecorded(const QString& shipmentId, const QString& date,
                                        const ShipmentRow& values) {
    return recorded([&]() -> std::optional<RecordedChange> {
        const std::optional<ShipmentRow> before = locked(shipmentId);
        // locked() runs before update(), so the old carrier and number are read under the row lock
        // that the update then keeps.
        if (!before || !update(shipmentId, date, values)) {
            return std::nullopt;
        }
        // A shipment another desk deleted meanwhile: nothing changed.
        return RecordedChange{before->orderId, QStringLiteral("修改 ") + named(*before) +
                                                   QStringLiteral(" → ") + named(values)};
    });
}

bool ShipmentRepository::removeRecorded(const QString& shipmentId) {
    return recorded([&]() -> std::optional<RecordedChange> {
        const std::optional<ShipmentRow> before = locked(shipmentId);
        // When the row is already gone, remove() affects no row and before->orderId is empty, so
        // recorded() writes no history entry.
        if (!before || !remove(shipmentId)) {
            return std::nullopt;
        }
        return RecordedChange{before->orderId, QStringLiteral("删除 ") + named(*before)};
    });
}

}  // namespace quorvane::db
