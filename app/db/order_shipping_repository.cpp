/*
 * Reads orders for the ship and rating windows, and writes shipments, status changes, waybill roll
 * claims and printed waybill numbers through the shared Database connection. Changes that touch
 * several rows go through changeLocked, which retries changeLockedOnce. Each attempt opens a
 * transaction, locks the order row with lockedStatus, hands the locked status to a caller's
 * lambda, and commits through a CommitToken only when that lambda answers Stored. Single-row
 * changes (claimWaybill, storeRating) use conditional updates instead, and their affected-row
 * count tells whether the row was still as it was read. printedTable_ keeps the answer to whether
 * order_waybill exists across calls on one object.
 */
#include "db/order_shipping_repository.h"

#include <QHash>

#include "core/shipping/ship_rules.h"
#include "db/commit_check.h"
#include "db/order_history_repository.h"
#include "db/schema.h"
#include "db/write_retry.h"

namespace quorvane::db {
namespace {

// Binds a null QString as an empty text instead of NULL; a non-null text passes unchanged.
QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Seconds are kept; milliseconds and any time zone are dropped from the text.
QString dateText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Copies one result row by column name, so it serves any select that returns these columns, such
// as select *.
ShippableOrder readOrder(const Query& query) {
    ShippableOrder order;
    order.id = query.text(QStringLiteral("id"));
    order.plat = query.text(QStringLiteral("plat"));
    order.status = query.integer(QStringLiteral("status"));
    order.account = query.text(QStringLiteral("account"));
    order.user = query.text(QStringLiteral("user"));
    order.tOrder = query.text(QStringLiteral("t_order"));
    order.name = query.text(QStringLiteral("name"));
    order.tel = query.text(QStringLiteral("tel"));
    order.mobile = query.text(QStringLiteral("mobile"));
    order.zip = query.text(QStringLiteral("zip"));
    order.address = query.text(QStringLiteral("address"));
    order.notes = query.text(QStringLiteral("notes"));
    order.service = query.text(QStringLiteral("service"));
    order.payDate = query.dateTime(QStringLiteral("pay_date"));
    order.confirmDate = query.dateTime(QStringLiteral("confirm_date"));
    order.rateDate = query.dateTime(QStringLiteral("rate_date"));
    return order;
}

}  // namespace

// Every row goes through readOrder. The answer is nullopt only when the statement fails, and an
// empty list when no row matches.
std::optional<QList<ShippableOrder>> OrderShippingRepository::read(const QString& sql,
                                                                   const QVariantList& values) {
    Query query = db_.run(sql, values);
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<ShippableOrder> orders;
    while (query.next()) {
        orders << readOrder(query);
    }
    return orders;
}

std::optional<ShippableOrder> OrderShippingRepository::order(const QString& orderId) {
    // The id is bound as a number; a text that is not a number converts to 0 through toLongLong.
    const auto found = read(QStringLiteral("select * from `order` where `id` = ?"), {orderId.toLongLong()});
    if (!found || found->isEmpty()) {
        return std::nullopt;
    }
    return found->first();
}

std::optional<QList<ShippableOrder>> OrderShippingRepository::orders(const QStringList& orderIds) {
    // With no ids, an empty list is answered without running a statement, since in () would not be
    // valid SQL.
    if (orderIds.isEmpty()) {
        return QList<ShippableOrder>{};
    }
    QStringList marks;
    QVariantList values;
    // There is one placeholder per id, so three ids give in (?,?,?).
    for (const QString& id : orderIds) {
        marks << QStringLiteral("?");
        values << id.toLongLong();
    }
    const auto found =
        read(QStringLiteral("select * from `order` where `id` in (%1)").arg(marks.join(u',')), values);
    if (!found) {
        return std::nullopt;
    }
    // Rows come back in the server's order, so they are indexed by the id text read from each row
    // in order to restore the caller's order.
    QHash<QString, ShippableOrder> byId;
    for (const ShippableOrder& order : *found) {
        byId.insert(order.id, order);
    }
    QList<ShippableOrder> ordered;
    for (const QString& id : orderIds) {
        // The caller's id is normalised through the number, so an id given as "007" finds the row
        // whose id reads "7".
        const QString key = QString::number(id.toLongLong());
        if (byId.contains(key)) {
            // take removes the entry, so an id given twice yields its order only once; ids with no
            // row are skipped.
            ordered << byId.take(key);
        }
    }
    return ordered;
}

std::optional<QList<ShippableOrder>> OrderShippingRepository::ordersToShip() {
    // pay_date desc puts the newest first, and id desc breaks ties between equal pay dates.
    return read(
        QStringLiteral("select * from `order` where `status` in (1, 2) order by `pay_date` desc, `id` desc"),
        {});
}

OrderShippingRepository::ClaimOutcome OrderShippingRepository::claimWaybill(const QString& carrierId,
                                                                            const QString& number) {
    // The next number decides two outcomes before the database is touched: an empty one is
    // answered as Taken, and one longer than kWaybillRollWidth as Exhausted.
    const QString next = core::shipping::nextWaybillNumber(number);
    if (next.isEmpty()) {
        return ClaimOutcome::Taken;
    }
    if (next.size() > kWaybillRollWidth) {
        return ClaimOutcome::Exhausted;
    }
    // The conditional update is the claim: of two desks only one moves the
    // roll on from this number. Aborted for another desk's write, it is made
    // again (and then finds the number taken).
    Query query;
    // query is captured by reference, so after the retries it holds the last attempt's result.
    retryAborted(db_, [&] {
        query = db_.run(QStringLiteral("update `express` set `end_no` = ? where `id` = ? and `end_no` = ?"),
                        {next, carrierId.toLongLong(), number});
        return query.ok();
    });
    if (!query.ok()) {
        return ClaimOutcome::Failed;
    }
    // Zero affected rows means end_no no longer read number, so another desk moved the roll first.
    return query.affectedRows() == 1 ? ClaimOutcome::Claimed : ClaimOutcome::Taken;
}

void OrderShippingRepository::releaseWaybillNumber(const QString& carrierId, const QString& number) {
    // The condition on next leaves the roll alone when another desk has moved it further since the
    // claim. An empty next number writes nothing, and the method returns nothing whatever the
    // statement's result.
    const QString next = core::shipping::nextWaybillNumber(number);
    if (!next.isEmpty()) {
        db_.run(QStringLiteral("update `express` set `end_no` = ? where `id` = ? and `end_no` = ?"),
                {number, carrierId.toLongLong(), next});
    }
}

bool OrderShippingRepository::recordPrintedWaybill(const QString& orderId, const QString& carrierId,
                                                   const QString& number, const QDateTime& printedAt) {
    // The table is made by the setup (ensureProgramTables), never here: a
    // statement that changes the schema in this path would abort the
    // concurrent transactions of every desk on a cluster. A write aborted for
    // another desk's is made again.
    return retryAborted(db_, [&] {
        // A reprint for the same order and carrier hits the duplicate key, so wno and pdate are
        // replaced instead of a second row being added.
        return db_
            .run(QStringLiteral(
                     "insert into `order_waybill` (`oid`, `eid`, `wno`, `pdate`) values (?, ?, ?, ?) "
                     "on duplicate key update `wno` = values(`wno`), `pdate` = values(`pdate`)"),
                 {orderId.toLongLong(), carrierId.toLongLong(), number, dateText(printedAt)})
            .ok();
    });
}

std::optional<QString> OrderShippingRepository::printedWaybill(const QString& orderId,
                                                               const QString& carrierId) {
    // The table check runs until it succeeds once per object. A failed check leaves printedTable_
    // unset, so the next call asks again.
    if (!printedTable_) {
        Query table =
            db_.run(QStringLiteral("select 1 from information_schema.TABLES "
                                   "where TABLE_SCHEMA = database() and TABLE_NAME = 'order_waybill'"));
        if (!table.ok()) {
            return std::nullopt;
        }
        // next() is true when information_schema lists the table in the current database.
        printedTable_ = table.next();
    }
    if (!*printedTable_) {
        return QString();  // no table yet: nothing has been printed
    }
    Query query = db_.run(QStringLiteral("select `wno` from `order_waybill` where `oid` = ? and `eid` = ?"),
                          {orderId.toLongLong(), carrierId.toLongLong()});
    if (!query.ok()) {
        return std::nullopt;
    }
    // No row for this order and carrier gives an empty text, the same answer as a missing table.
    return query.next() ? query.text(QStringLiteral("wno")) : QString();
}

std::optional<WaybillOffer> OrderShippingRepository::offeredWaybill(const QString& orderId,
                                                                    const QString& carrierId) {
    // A failed read stops here, so an unknown printed number never falls back to the roll.
    const std::optional<QString> printed = printedWaybill(orderId, carrierId);
    if (!printed) {
        return std::nullopt;
    }
    if (!printed->isEmpty()) {
        // Example: a printed "X" gives {X, printed true, fromRoll false}, and the roll is not read
        // at all.
        return WaybillOffer{*printed, true, false};
    }
    const std::optional<QString> roll = waybillRoll(carrierId);
    if (!roll) {
        return std::nullopt;
    }
    // The roll is offered only when nextWaybillNumber can step it; nothing is claimed here.
    if (core::shipping::nextWaybillNumber(*roll).isEmpty()) {
        return WaybillOffer{};  // no roll
    }
    return WaybillOffer{*roll, false, true};
}

std::optional<QString> OrderShippingRepository::waybillRoll(const QString& carrierId) {
    // A missing carrier row and a failed statement both give nullopt.
    Query query =
        db_.run(QStringLiteral("select `end_no` from `express` where `id` = ?"), {carrierId.toLongLong()});
    if (!query.ok() || !query.next()) {
        return std::nullopt;
    }
    return query.text(QStringLiteral("end_no"));
}

OrderShippingRepository::LockedStatus OrderShippingRepository::lockedStatus(const QString& orderId) {
    // for update locks the order row until the surrounding transaction ends, so a second desk's
    // lockedStatus on the same order waits. This is why it is called only inside
    // changeLockedOnce's transaction.
    Query query = db_.run(QStringLiteral("select `status` from `order` where `id` = ? for update"),
                          {orderId.toLongLong()});
    LockedStatus locked;
    // ok and found are kept apart so that a failed statement (Failed) can be told from a deleted
    // order (OrderGone).
    locked.ok = query.ok();
    if (locked.ok && query.next()) {
        locked.found = true;
        locked.status = query.integer(QStringLiteral("status"));
    }
    return locked;
}

StoreOutcome OrderShippingRepository::changeLocked(const QString& orderId,
                                                   const std::function<StoreOutcome(int status)>& change) {
    // Each attempt is a fresh changeLockedOnce, with its own transaction and a fresh read of the
    // status. The predicate marks a Failed outcome as the failed attempt for retryAborted.
    return retryAborted(
        db_, [&] { return changeLockedOnce(orderId, change); },
        [](StoreOutcome outcome) { return outcome == StoreOutcome::Failed; });
}

StoreOutcome OrderShippingRepository::changeLockedOnce(
    const QString& orderId, const std::function<StoreOutcome(int status)>& change) {
    // Without a transaction neither the row lock nor the all-or-nothing write can hold, so nothing
    // is attempted.
    if (!db_.begin()) {
        return StoreOutcome::Failed;
    }
    const LockedStatus status = lockedStatus(orderId);
    StoreOutcome outcome = StoreOutcome::Failed;
    if (status.ok) {
        // change runs only with a locked, existing row, and its writes share this transaction.
        outcome = status.found ? change(status.status) : StoreOutcome::OrderGone;
    }
    CommitToken token;
    // The token is placed in the same transaction only when change stored something. If placing it
    // fails, the outcome becomes Failed and everything rolls back.
    if (outcome == StoreOutcome::Stored && !token.place(db_)) {
        outcome = StoreOutcome::Failed;
    }
    // Every outcome other than Stored rolls back whatever change wrote before it returned, for
    // example a shipment inserted before a status update failed.
    if (outcome != StoreOutcome::Stored) {
        db_.rollback();
        return outcome;
    }
    // NotStored falls out of the switch and is reported as Failed.
    switch (token.commit(db_)) {
        case CommitOutcome::Stored:
            return StoreOutcome::Stored;
        case CommitOutcome::Unknown:
            return StoreOutcome::Unknown;
        case CommitOutcome::NotStored:
            break;
    }
    return StoreOutcome::Failed;
}

StoreOutcome OrderShippingRepository::storeShipment(const QString& orderId, int expectedStatus,
                                                    std::optional<int> newStatus, const QString& date,
                                                    const ShipmentRow& shipment) {
    return changeLocked(orderId, [&](int status) {
        // Example: the window read status 1 but another desk has moved it to 2. The answer is
        // StatusChanged, nothing is written and the transaction rolls back.
        if (status != expectedStatus) {
            return StoreOutcome::StatusChanged;
        }
        // The shipment row goes in first; if the status update after it fails, the rollback
        // removes the row again.
        if (!ShipmentRepository(db_).insert(orderId, date, shipment)) {
            return StoreOutcome::Failed;
        }
        if (newStatus && !db_.run(QStringLiteral("update `order` set `status` = ? where `id` = ?"),
                                  {*newStatus, orderId.toLongLong()})
                              .ok()) {
            return StoreOutcome::Failed;
        }
        // The history detail names the new shipment's carrier and number, and, when the status
        // moves, the old and new status through statusDetail.
        QString detail =
            QStringLiteral("发货记录：新增 ") + shipment.carrier + QLatin1Char(' ') + shipment.number;
        if (newStatus) {
            detail += QStringLiteral("；订单状态：") + core::orders::statusDetail(status, *newStatus);
        }
        // The history row is written in the same transaction, so it exists only when the shipment
        // is committed.
        OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Edited, detail);
        return StoreOutcome::Stored;
    });
}

std::optional<std::optional<ShipmentRow>> OrderShippingRepository::latestShipment(const QString& orderId) {
    // nullopt means a failed read and an empty inner optional means no shipment; otherwise the
    // last row of the list forOrder returns is taken.
    const auto shipments = ShipmentRepository(db_).forOrder(orderId);
    if (!shipments) {
        return std::nullopt;
    }
    if (shipments->isEmpty()) {
        return std::optional<ShipmentRow>{};
    }
    return std::optional<ShipmentRow>{shipments->last()};
}

StoreOutcome OrderShippingRepository::correctLatestShipment(const QString& orderId, const QString& date,
                                                            const ShipmentRow& shipment) {
    // The status is locked but not compared, so a correction goes through whatever the order's
    // status.
    return changeLocked(orderId, [&](int) {
        // The latest shipment is read after the lock, inside the transaction.
        const auto latest = latestShipment(orderId);
        if (!latest) {
            return StoreOutcome::Failed;
        }
        // With no shipment yet, one is inserted; otherwise the latest row is rewritten by its id,
        // with typed() so null texts are stored as empty and not as NULL.
        const bool stored =
            !*latest
                ? ShipmentRepository(db_).insert(orderId, date, shipment)
                : db_.run(QStringLiteral("update `order_express` set `wname` = ?, `wno` = ?, `whttp` = ? "
                                         "where `id` = ?"),
                          {typed(shipment.carrier), typed(shipment.number), typed(shipment.url),
                           (*latest)->id.toLongLong()})
                      .ok();
        if (!stored) {
            return StoreOutcome::Failed;
        }
        OrderHistoryRepository(db_).record(
            orderId, core::orders::HistoryAction::Edited,
            QStringLiteral("发货记录：改为 ") + shipment.carrier + QLatin1Char(' ') + shipment.number);
        return StoreOutcome::Stored;
    });
}

StoreOutcome OrderShippingRepository::storeRating(const QString& orderId, int expectedStatus, int ratedStatus,
                                                  const QDateTime& now) {
    // This is one conditional update with no explicit transaction. The status condition makes it
    // apply only while the order still has expectedStatus, and rate_date is stamped in the same
    // statement.
    Query query = db_.run(
        QStringLiteral("update `order` set `status` = ?,`rate_date` = ? where `id` = ? and `status` = ?"),
        {ratedStatus, dateText(now), orderId.toLongLong(), expectedStatus});
    if (!query.ok()) {
        return StoreOutcome::Failed;
    }
    // Exactly one changed row means the rating was stored, and only then is the history recorded.
    if (query.affectedRows() == 1) {
        OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::StatusChanged,
                                           core::orders::statusDetail(expectedStatus, ratedStatus));
        return StoreOutcome::Stored;
    }
    // When no row changed, the order is read again to tell a changed status from a deleted order.
    // order() also answers nullopt when its statement fails, and that case is reported as
    // OrderGone too.
    return order(orderId) ? StoreOutcome::StatusChanged : StoreOutcome::OrderGone;
}

}  // namespace quorvane::db
