/*
 * Records an order's changes in `order_history` and reads them back, and takes a snapshot of an
 * order's row and lines so that two readings can be compared. Whether the table exists is asked
 * once per repository object, and each method then works on that answer: record writes nothing,
 * entries gives an empty list, and latestId gives 0. A locked snapshot taken inside the caller's
 * transaction keeps other desks off the order row until that transaction ends, so a comparison
 * followed by a save cannot be interleaved.
 */
#include "db/order_history_repository.h"

#include "db/order_statements.h"
#include "db/schema.h"

namespace quorvane::db {

// The index statement runs only when the create statement succeeded, and the result is true only
// when both succeed.
bool ensureOrderHistoryTable(Database& db) {
    // A table made before the new-order notice gets the index its look
    // reads (the creations after an entry) without scanning the table.
    return db.run(orderHistoryCreateStatement()).ok() && db.run(orderHistoryActionIndexStatement()).ok();
}

bool OrderHistoryRepository::available() {
    // The first answer is kept for the object's whole life, so this object does not see a table
    // created later.
    if (!available_) {
        available_ = db_.tableExists(kOrderHistoryTable);
    }
    return *available_;
}

void OrderHistoryRepository::record(const QString& orderId, core::orders::HistoryAction action,
                                    const QString& detail) {
    // An empty id or a missing table writes nothing and reports nothing; the insert's own result
    // is not checked either.
    if (orderId.isEmpty() || !available()) {
        return;
    }
    const core::orders::HistoryActor& actor = db_.actor();
    // The columns hold no NULL: a null text is stored as an empty one.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    // The server's clock stamps the row, and the operator name and desk are cut to 50 and 255
    // characters.
    db_.run(QStringLiteral("INSERT INTO `order_history` (`oid`,`time`,`operator`,`desk`,`action`,`detail`) "
                           "VALUES (?, NOW(), ?, ?, ?, ?)"),
            {idValue(orderId), text(actor.operatorName.left(50)), text(actor.desk.left(255)),
             core::orders::historyActionText(action), text(detail)});
}

std::optional<std::vector<core::orders::HistoryEntry>> OrderHistoryRepository::entries(const QString& orderId,
                                                                                       qint64 afterId) {
    std::vector<core::orders::HistoryEntry> list;
    // Without the table the result is an empty list, not nullopt, so a conflict is still reported,
    // only with no changes listed.
    if (!available()) {
        return list;
    }
    // Only entries after the mark are returned, in id order: with afterId 17, rows 18 and 19 come
    // back.
    Query q = db_.run(QStringLiteral("SELECT `id`, DATE_FORMAT(`time`, '%Y-%m-%d %H:%i:%s') AS `time`, "
                                     "`operator`, `desk`, `action`, `detail` FROM `order_history` "
                                     "WHERE `oid` = ? AND `id` > ? ORDER BY `id`"),
                      {idValue(orderId), afterId});
    if (!q.ok()) {
        return std::nullopt;
    }
    while (q.next()) {
        list.push_back({q.value(QStringLiteral("id")).toLongLong(), q.text(QStringLiteral("time")),
                        q.text(QStringLiteral("operator")), q.text(QStringLiteral("desk")),
                        q.text(QStringLiteral("action")), q.text(QStringLiteral("detail"))});
    }
    return list;
}

qint64 OrderHistoryRepository::latestId(const QString& orderId) {
    if (!available()) {
        return 0;
    }
    Query q = db_.run(QStringLiteral("SELECT MAX(`id`) AS `v` FROM `order_history` WHERE `oid` = ?"),
                      {idValue(orderId)});
    // An order with no history, or a failed statement, gives 0, so a later entries(orderId, 0)
    // lists every change.
    return q.next() ? q.value(QStringLiteral("v")).toLongLong() : 0;
}

std::optional<core::orders::OrderSnapshot> OrderHistoryRepository::snapshot(const QString& orderId,
                                                                            bool lock) {
    const QStringList& columns = core::orders::snapshotColumns();
    QStringList quoted;
    for (const QString& column : columns) {
        quoted << QLatin1Char('`') + column + QLatin1Char('`');
    }
    // With lock, FOR UPDATE holds the row until the enclosing transaction commits or rolls back.
    Query row = db_.run(QStringLiteral("SELECT ") + quoted.join(QLatin1Char(',')) +
                            QStringLiteral(" FROM `order` WHERE `id` = ?") +
                            (lock ? QStringLiteral(" FOR UPDATE") : QString()),
                        {idValue(orderId)});
    // A deleted order gives nullopt, and the caller then stores nothing.
    if (!row.ok() || !row.next()) {
        return std::nullopt;
    }
    core::orders::OrderSnapshot snapshot;
    for (const QString& column : columns) {
        // Dates as the program writes them everywhere ("2026-12-14 19:07:06"),
        // since a change of one is shown to the operator as text.
        const QVariant value = row.value(column);
        // Other types, and a NULL date, are converted with toString.
        snapshot.row << (value.typeId() == QMetaType::QDateTime && !value.isNull()
                             ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                             : value.toString());
    }
    // Every column of every line, the picture by its digest.
    Query lines =
        db_.run(QStringLiteral(
                    "SELECT `id`,`pid`,`psid`,`product_sn`,`product_name`,`product_class`,`product_size`,"
                    "`product_color`,`product_price`,`product_amount`,`product_total`,`cheap`,"
                    "MD5(`product_images`) AS `picture` FROM `order_product` WHERE `oid` = ? ORDER BY `id`"),
                {idValue(orderId)});
    // If the line read fails, the whole snapshot is nullopt rather than a snapshot with no lines.
    if (!lines.ok()) {
        return std::nullopt;
    }
    // The names follow the select's columns, and "picture" is the MD5 alias, so a changed picture
    // shows as a changed digest without copying its bytes.
    static const QStringList lineColumns{QStringLiteral("id"),
                                         QStringLiteral("pid"),
                                         QStringLiteral("psid"),
                                         QStringLiteral("product_sn"),
                                         QStringLiteral("product_name"),
                                         QStringLiteral("product_class"),
                                         QStringLiteral("product_size"),
                                         QStringLiteral("product_color"),
                                         QStringLiteral("product_price"),
                                         QStringLiteral("product_amount"),
                                         QStringLiteral("product_total"),
                                         QStringLiteral("cheap"),
                                         QStringLiteral("picture")};
    // Lines are read in id order, so two snapshots of the same lines compare line by line.
    while (lines.next()) {
        QStringList line;
        for (const QString& column : lineColumns) {
            line << lines.text(column);
        }
        snapshot.lines << line;
    }
    return snapshot;
}

}  // namespace quorvane::db
