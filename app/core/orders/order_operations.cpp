#include "core/orders/order_operations.h"

#include "core/orders/order_lines.h"
#include "core/orders/order_status.h"
#include "core/time/date_value.h"

namespace quorvane::orders {

Statement setStatusStatement(const QString& orderId, int code, const QDateTime& now) {
    Statement s;
    const QString stamped = stampedDateColumn(code);
    if (stamped.isEmpty()) {
        s.sql = QStringLiteral("update `order` set `status` = ? where `id` = ?");
        s.values << code << idValue(orderId);
    } else {
        s.sql = QStringLiteral("update `order` set `status` = ?,`") + stamped +
                QStringLiteral("` = ? where `id` = ?");
        s.values << code << time::databaseText(now) << idValue(orderId);
    }
    return s;
}

Statement shipmentsOfOrderStatement(const QString& orderId) {
    return {QStringLiteral("select * from `order_express` where `oid`=?"), {idValue(orderId)}};
}

int formalStatus(bool hasShipment) {
    return hasShipment ? static_cast<int>(OrderStatus::Shipped) : static_cast<int>(OrderStatus::Paid);
}

Statement convertStatement(const QString& orderId, int newStatus) {
    return {QStringLiteral("UPDATE `order` set `status` = ? where `id` = ?"), {newStatus, idValue(orderId)}};
}

Statement makeTemporaryStatement(const QString& orderId) {
    return {QStringLiteral("UPDATE `order` SET `status` = 0 where `id`= ?"), {idValue(orderId)}};
}

Statement deleteShipmentsStatement(const QString& orderId) {
    return {QStringLiteral("DELETE FROM `order_express` WHERE `oid` = ?"), {idValue(orderId)}};
}

std::vector<Statement> deleteOrderStatements(const QString& orderId) {
    return {
        {QStringLiteral("DELETE FROM `order` WHERE `id` = ?"), {idValue(orderId)}},
        {QStringLiteral("DELETE FROM `order_product` WHERE `oid` = ?"), {idValue(orderId)}},
        deleteShipmentsStatement(orderId),
    };
}

QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers) {
    QString joined = survivorNumbers;
    for (const QString& numbers : mergedNumbers) {
        joined += QLatin1Char('|') + numbers;
    }
    return joined.left(kOrderNumbersWidth);
}

std::vector<Statement> mergeStatements(const QString& survivorId, const QString& mergedId,
                                       const QString& joinedNumbers) {
    return {
        {QStringLiteral("update `order_product` set `oid`=? where `oid` = ?"),
         {idValue(survivorId), idValue(mergedId)}},
        {QStringLiteral("update `order_express` set `oid`=? where `oid` = ?"),
         {idValue(survivorId), idValue(mergedId)}},
        {QStringLiteral("update `order` set `t_order`=? where `id` = ?"),
         {joinedNumbers, idValue(survivorId)}},
        {QStringLiteral("delete from `order` where `id` = ?"), {idValue(mergedId)}},
    };
}

}  // namespace quorvane::orders
