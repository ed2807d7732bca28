#include "db/shipment_repository.h"

namespace quorvane::db {
namespace {

// Typed text as bound: never NULL, so an empty box stores the empty text.
QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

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

}  // namespace quorvane::db
