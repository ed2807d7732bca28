#include "db/new_order_repository.h"

#include "db/order_history_repository.h"

namespace quorvane::db {
namespace {

QString createdText() {
    return core::orders::historyActionText(core::orders::HistoryAction::Created);
}

}  // namespace

QString NewOrderRepository::createdAfterStatement() {
    // The range of the (action, id) index; the join keeps out orders that
    // were deleted again before this look.
    return QStringLiteral(
               "SELECT h.`id`, h.`oid`, h.`operator`, h.`desk` FROM `order_history` h "
               "JOIN `order` o ON o.`id` = h.`oid` "
               "WHERE h.`action` = ? AND h.`id` > ? AND NOT (h.`operator` = ? AND h.`desk` = ?) "
               "ORDER BY h.`id` LIMIT ") +
           QString::number(kLookLimit);
}

bool NewOrderRepository::available() {
    // Only a table found is remembered: one made later (or missed while the
    // server was away) is found at a later look.
    if (!available_) {
        if (!db_.tableExists(kOrderHistoryTable)) {
            return false;
        }
        available_ = true;
    }
    return true;
}

QVariantList NewOrderRepository::createdAfterValues(qint64 historyId,
                                                    const core::orders::HistoryActor& self) {
    // The history's columns hold no NULL: a null text is compared as an empty one.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    return {createdText(), historyId, text(self.operatorName.left(50)), text(self.desk.left(255))};
}

std::optional<QStringList> NewOrderRepository::plan(qint64 historyId,
                                                    const core::orders::HistoryActor& self) {
    Query q =
        db_.run(QStringLiteral("EXPLAIN ") + createdAfterStatement(), createdAfterValues(historyId, self));
    if (!q.ok()) {
        return std::nullopt;
    }
    QStringList rows;
    while (q.next()) {
        rows << QStringList{q.text(QStringLiteral("table")), q.text(QStringLiteral("key")),
                            q.text(QStringLiteral("type")), q.text(QStringLiteral("rows"))}
                    .join(QLatin1Char(' '));
    }
    return rows;
}

std::optional<qint64> NewOrderRepository::latestCreation() {
    if (!available()) {
        return 0;
    }
    Query q = db_.run(QStringLiteral("SELECT MAX(`id`) AS `v` FROM `order_history` WHERE `action` = ?"),
                      {createdText()});
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next() ? q.value(QStringLiteral("v")).toLongLong() : 0;
}

std::optional<std::vector<core::orders::NewOrder>> NewOrderRepository::createdAfter(
    qint64 historyId, const core::orders::HistoryActor& self) {
    std::vector<core::orders::NewOrder> orders;
    if (!available()) {
        return orders;
    }
    Query q = db_.run(createdAfterStatement(), createdAfterValues(historyId, self));
    if (!q.ok()) {
        return std::nullopt;
    }
    while (q.next()) {
        orders.push_back({q.value(QStringLiteral("id")).toLongLong(),
                          q.text(QStringLiteral("oid")),
                          {q.text(QStringLiteral("operator")), q.text(QStringLiteral("desk"))}});
    }
    return orders;
}

}  // namespace quorvane::db
