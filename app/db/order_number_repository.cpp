#include "db/order_number_repository.h"

#include "core/orders/order_entry.h"
#include "db/order_statements.h"
#include "db/schema.h"

namespace quorvane::db {

bool ensureOrderNumberTable(Database& db) {
    if (!db.run(orderNumberCreateStatement()).ok()) {
        return false;
    }
    Query any = db.run(QStringLiteral("SELECT 1 AS `v` FROM `order_number` LIMIT 1"));
    if (!any.ok()) {
        return false;
    }
    // An empty table is new (or its first filling failed): the orders stored
    // so far get their rows now.
    return any.next() || OrderNumberRepository(db).fill();
}

bool isWriteConflict(int serverError) {
    constexpr int kDuplicateKey = 1062;
    constexpr int kDeadlock = 1213;
    constexpr int kLockWaitTimeout = 1205;
    return serverError == kDuplicateKey || serverError == kDeadlock || serverError == kLockWaitTimeout;
}

QStringList orderNumberKeys(const QString& numbers) {
    QStringList keys;
    for (const QString& piece : core::orders::orderNumberPieces(numbers)) {
        if (!keys.contains(piece, Qt::CaseInsensitive)) {
            keys << piece;
        }
    }
    return keys;
}

bool OrderNumberRepository::available() {
    if (!available_) {
        available_ = db_.tableExists(kOrderNumberTable);
    }
    return *available_;
}

bool OrderNumberRepository::claim(const QString& orderId, const QString& numbers) {
    const QStringList keys = orderNumberKeys(numbers);
    if (keys.isEmpty() || !available()) {
        return true;
    }
    for (const QString& number : keys) {
        // A plain insert: the key refuses a number that another order holds.
        if (!db_.run(QStringLiteral("INSERT INTO `order_number` (`number`, `oid`) VALUES (?, ?)"),
                     {number, idValue(orderId)})
                 .ok()) {
            return false;
        }
    }
    return true;
}

bool OrderNumberRepository::sync(const QStringList& numberValues) {
    QStringList keys;
    for (const QString& value : numberValues) {
        for (const QString& number : orderNumberKeys(value)) {
            if (!keys.contains(number, Qt::CaseInsensitive)) {
                keys << number;
            }
        }
    }
    if (keys.isEmpty() || !available()) {
        return true;
    }
    for (const QString& number : keys) {
        const Statement holder = numberHolderStatement(number);
        Query found = db_.run(holder.sql, holder.values);
        if (!found.ok()) {
            return false;
        }
        const bool held = found.next();
        Query written =
            held ? db_.run(QStringLiteral("INSERT INTO `order_number` (`number`, `oid`) VALUES (?, ?) "
                                          "ON DUPLICATE KEY UPDATE `oid` = VALUES(`oid`)"),
                           {number, found.value(QStringLiteral("id"))})
                 : db_.run(QStringLiteral("DELETE FROM `order_number` WHERE `number` = ?"), {number});
        if (!written.ok()) {
            return false;
        }
    }
    return true;
}

bool OrderNumberRepository::fill(qint64 fromOrderId) {
    if (!available()) {
        return true;
    }
    // Piece k of a value is the text between its (k-1)th and kth "|"; a
    // value of 50 characters has at most 51 pieces. INSERT IGNORE keeps the
    // row of the first (oldest) order of a number that several orders hold.
    return db_
        .run(QStringLiteral(
                 "INSERT IGNORE INTO `order_number` (`number`, `oid`) "
                 "SELECT `p`.`number`, `p`.`oid` FROM ("
                 "SELECT TRIM(SUBSTRING_INDEX(SUBSTRING_INDEX(`o`.`t_order`, '|', `k`.`seq`), '|', -1)) "
                 "AS `number`, `o`.`id` AS `oid` FROM `order` `o` JOIN `seq_1_to_51` `k` "
                 "ON `k`.`seq` <= 1 + LENGTH(`o`.`t_order`) - LENGTH(REPLACE(`o`.`t_order`, '|', '')) "
                 "WHERE `o`.`id` >= ? AND `o`.`t_order` <> '') `p` "
                 "WHERE `p`.`number` <> '' ORDER BY `p`.`oid`"),
             {fromOrderId})
        .ok();
}

}  // namespace quorvane::db
