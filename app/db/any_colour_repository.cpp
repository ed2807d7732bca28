/*
 * Keeps the ids of order lines whose colour was picked for the operator, in a table
 * ensureAnyColourTable creates. The repository checks once whether the table exists and caches the
 * answer in available_. Without the table, writes report success without doing anything and
 * markedLines gives an empty set.
 */
#include "db/any_colour_repository.h"

#include "db/order_statements.h"
#include "db/schema.h"

namespace quorvane::db {

bool ensureAnyColourTable(Database& db) {
    return db.run(anyColourCreateStatement()).ok();
}

bool AnyColourRepository::available() {
    // The answer is cached for this instance's lifetime, so a table created afterwards is not
    // noticed by it.
    if (!available_) {
        available_ = db_.tableExists(kAnyColourTable);
    }
    return *available_;
}

bool AnyColourRepository::markInsertedLine() {
    if (!available()) {
        return true;
    }
    // LAST_INSERT_ID() is the connection's latest insert, so this must run right after the
    // `order_product` line's insert, with no other insert in between.
    return db_.run(QStringLiteral("INSERT INTO `order_line_any_colour` (`lid`) VALUES (LAST_INSERT_ID())"))
        .ok();
}

bool AnyColourRepository::setMark(const QString& lineId, bool anyColour) {
    if (!available()) {
        return true;
    }
    if (anyColour) {
        // INSERT IGNORE makes marking an already marked line a no-op rather than an error.
        return db_
            .run(QStringLiteral("INSERT IGNORE INTO `order_line_any_colour` (`lid`) VALUES (?)"),
                 {idValue(lineId)})
            .ok();
    }
    return db_.run(QStringLiteral("DELETE FROM `order_line_any_colour` WHERE `lid` = ?"), {idValue(lineId)})
        .ok();
}

std::optional<QSet<QString>> AnyColourRepository::markedLines(const QString& orderId) {
    QSet<QString> marked;
    if (!available()) {
        return marked;
    }
    Query q =
        db_.run(QStringLiteral("SELECT `a`.`lid` FROM `order_line_any_colour` AS `a` JOIN `order_product` "
                               "AS `l` ON `l`.`id` = `a`.`lid` WHERE `l`.`oid` = ?"),
                {idValue(orderId)});
    if (!q.ok()) {
        return std::nullopt;
    }
    while (q.next()) {
        marked.insert(q.text(QStringLiteral("lid")));
    }
    return marked;
}

}  // namespace quorvane::db
