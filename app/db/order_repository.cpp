/*
 * Runs the order-list searches and the operations that change orders, all on the one shared
 * Database. Searches go through runNative into cursors. search looks up the twelve record columns
 * by name once, so OrderCursor::read can fetch by position, while searchIds keeps only the first
 * column. The changes that must not interleave with another desk run in one transaction: the
 * status change with its staleness check, deletion and merge. Each reads the stored order locked,
 * writes, keeps the order_number rows in step through OrderNumberRepository::sync and records
 * history, then commits or rolls back as a whole.
 */
#include "db/order_repository.h"

#include <algorithm>

#include "core/orders/order_operations.h"
#include "core/orders/order_status.h"
#include "db/any_colour_repository.h"
#include "db/order_history_repository.h"
#include "db/order_number_repository.h"
#include "db/order_statements.h"
#include "db/write_retry.h"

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
    // columns_ holds positions that only search fills, so a cursor read before search has run
    // reads position 0 for every field.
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

qint64 OrderIdCursor::id() const {
    // Only the first column is read, the order id that searchIdsStatement puts first.
    return result_.text(0).toLongLong();
}

OrderIdCursor OrderRepository::searchIds(const core::orders::SearchRequest& request, int limit) {
    const db::Statement statement = db::searchIdsStatement(request, limit);
    OrderIdCursor cursor;
    cursor.result_ = runNative(db_, statement.sql, statement.values);
    return cursor;
}

std::optional<int> OrderRepository::temporaryCount(const core::orders::SearchRequest& request) {
    Query q = run(db::temporaryCountStatement(request));
    // A failed statement and an empty result both give nullopt, since next() is false for either.
    if (!q.next()) {
        return std::nullopt;
    }
    return q.integer(QStringLiteral("temporary"));
}

QStringList OrderRepository::searchPlan(const core::orders::SearchRequest& request) {
    // No limit is given here, so the plan is that of the full id search.
    const db::Statement statement = db::explainStatement(db::searchIdsStatement(request));
    NativeResult plan = runNative(db_, statement.sql, statement.values);
    QStringList lines;
    while (plan.next()) {
        // One line per table the plan reads, such as "o: type=range key=... rows=120".
        lines << QStringLiteral("%1: type=%2 key=%3 rows=%4")
                     .arg(plan.text(plan.column(QStringLiteral("table"))),
                          plan.text(plan.column(QStringLiteral("type"))),
                          plan.text(plan.column(QStringLiteral("key"))),
                          plan.text(plan.column(QStringLiteral("rows"))));
    }
    return lines;
}

std::optional<std::vector<OrderRecord>> OrderRepository::listedOrders(const std::vector<qint64>& ids) {
    std::vector<OrderRecord> records;
    // With no ids no statement is run and the answer is an empty list, not nullopt.
    if (ids.empty()) {
        return records;
    }
    OrderCursor cursor = search(db::listedOrdersStatement(ids));
    if (!cursor.ok()) {
        return std::nullopt;
    }
    // This is an upper bound: orders deleted since they were listed come back as no row.
    records.reserve(ids.size());
    while (cursor.next()) {
        records.emplace_back();
        cursor.read(records.back());
    }
    return records;
}

std::optional<std::vector<OrderLineRecord>> OrderRepository::lines(const QString& orderId) {
    Query q = run(db::detailLinesStatement(orderId));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<OrderLineRecord> lines;
    while (q.next()) {
        // The fields follow OrderLineRecord's order; anyColour keeps its default until the marks
        // are applied below.
        lines.push_back({q.text("id"), q.text("product_sn"), q.text("product_name"), q.text("product_class"),
                         q.text("product_size"), q.text("product_color"), q.text("product_price"),
                         q.text("product_amount"), q.text("product_total"), q.text("cheap")});
    }
    // The marks only add to what is shown: without them the lines stand.
    const QSet<QString> marked = AnyColourRepository(db_).markedLines(orderId).value_or(QSet<QString>());
    for (OrderLineRecord& line : lines) {
        line.anyColour = marked.contains(line.id);
    }
    return lines;
}

std::optional<QByteArray> OrderRepository::linePicture(const QString& lineId) {
    Query q = run(db::linePictureStatement(lineId));
    if (!q.ok()) {
        return std::nullopt;
    }
    // No row gives an empty array, which callers can tell apart from a failed statement (nullopt).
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
    // With no listed order the stale check is skipped, so only Stored or Failed can come back.
    return setStatusChecked(orderId, code, now, nullptr).outcome == StatusChangeResult::Outcome::Stored;
}

StatusChangeResult OrderRepository::setStatusChecked(const QString& orderId, int code, const QDateTime& now,
                                                     const ListedOrder* listed) {
    StatusChangeResult result;
    if (!db_.begin()) {
        return result;
    }
    OrderHistoryRepository history(db_);
    // The lock holds the order row until the commit or rollback below, so no other desk can change
    // it between this check and the update.
    const std::optional<core::orders::OrderSnapshot> before = history.snapshot(orderId, true);
    const QStringList& columns = core::orders::snapshotColumns();
    // Gives the named column of the stored row, or an empty text when the order is gone or its
    // snapshot failed.
    const auto stored = [&](const char* column) {
        return before ? before->row.value(columns.indexOf(QLatin1String(column))) : QString();
    };
    // An unreadable or missing status counts as 0 in the history detail and in the Stale answer.
    const int from = core::orders::statusCode(stored("status")).value_or(0);
    if (before && listed) {
        // The stored row with the three listed parts put in: it differs from the stored row only
        // when plat, status or t_order changed since the list was read.
        core::orders::OrderSnapshot shown = *before;
        shown.row[columns.indexOf(QStringLiteral("plat"))] = listed->plat;
        shown.row[columns.indexOf(QStringLiteral("status"))] = listed->status;
        shown.row[columns.indexOf(QStringLiteral("t_order"))] = listed->tOrder;
        if (shown != *before) {
            // Rolling back ends the transaction and releases the row lock before the Stale answer
            // goes back.
            db_.rollback();
            result.outcome = StatusChangeResult::Outcome::Stale;
            result.storedStatus = from;
            result.changedParts = core::orders::changedParts(shown, *before);
            std::vector<core::orders::HistoryEntry> changes =
                history.entries(orderId).value_or(result.changes);
            if (!changes.empty()) {
                result.changes.push_back(changes.back());
            }
            return result;
        }
    }
    // A missing snapshot, meaning the order is gone or the read failed, skips the update and falls
    // through to the rollback as Failed.
    if (before && run(db::setStatusStatement(orderId, code, now)).ok()) {
        // The history row is written in the same transaction, so a failed commit drops it along
        // with the status.
        history.record(orderId, core::orders::HistoryAction::StatusChanged,
                       core::orders::statusDetail(from, code));
        if (db_.commit()) {
            result.outcome = StatusChangeResult::Outcome::Stored;
            return result;
        }
    }
    // Reached when the update or the commit failed; the outcome stays Failed.
    db_.rollback();
    return result;
}

std::optional<int> OrderRepository::convertToFormal(const QString& orderId) {
    // A failing look-up counts as "no shipment".
    Query shipments = run(db::shipmentsOfOrderStatement(orderId));
    // next() is false both for no shipment and for a failed look-up.
    const int status = core::orders::formalStatus(shipments.next());
    // Only the history record follows; a failed update leaves the history untouched.
    if (!run(db::convertStatement(orderId, status)).ok()) {
        return std::nullopt;
    }
    OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Converted,
                                       core::orders::statusDetail(0, status));
    return status;
}

bool OrderRepository::makeTemporary(const QString& orderId) {
    if (!run(db::makeTemporaryStatement(orderId)).ok()) {
        return false;
    }
    OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Hidden);
    return true;
}

bool OrderRepository::deleteShipments(const QString& orderId) {
    if (!run(db::deleteShipmentsStatement(orderId)).ok()) {
        return false;
    }
    OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Shipments);
    return true;
}

std::optional<QString> OrderRepository::storedNumbers(const QString& orderId) {
    Query q = run(db::orderStatement(orderId));
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next() ? q.text(QStringLiteral("t_order")) : QString();
}

bool OrderRepository::deleteOrder(const QString& orderId) {
    if (!db_.begin()) {
        return false;
    }
    // An order already gone reads as an empty t_order, not a failure; only a failed statement
    // stops the deletion.
    const std::optional<QString> numbers = storedNumbers(orderId);
    bool ok = numbers.has_value();
    for (const db::Statement& statement : db::deleteOrderStatements(orderId)) {
        // Once one step fails, the && skips every later statement, and later on *numbers is only
        // read while ok still shows that numbers has a value.
        ok = ok && run(statement).ok();
    }
    // The numbers the order held are free again unless another order holds
    // them too.
    ok = ok && OrderNumberRepository(db_).sync({*numbers});
    if (ok) {
        // The history outlives the order, so who deleted it can still be read.
        OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Deleted);
    }
    // A failed commit takes the rollback path as well, so the answer is false.
    if (ok && db_.commit()) {
        return true;
    }
    db_.rollback();
    return false;
}

OrderRepository::MergeResult OrderRepository::merge(const QString& survivorId, const QStringList& mergedIds) {
    // mergeOnce holds the whole attempt; the predicate marks a Failed outcome for retryAborted,
    // while Merged and DoesNotFit are returned as they are.
    return retryAborted(
        db_, [&] { return mergeOnce(survivorId, mergedIds); },
        [](const MergeResult& result) { return result.outcome == MergeResult::Outcome::Failed; });
}

OrderRepository::MergeResult OrderRepository::mergeOnce(const QString& survivorId,
                                                        const QStringList& mergedIds) {
    MergeResult result;
    if (!db_.begin()) {
        return result;
    }
    // Every early exit goes through this rollback and returns the default Failed result.
    const auto failed = [&] {
        db_.rollback();
        return result;
    };
    // The orders as stored now, locked until the merge ends: another desk's
    // change in between cannot be lost, and the numbers and notes joined are
    // the stored ones, not those of a list shown a while ago.
    const auto read = [&](const QString& id) -> std::optional<core::orders::MergedOrder> {
        // Rows are locked in the order read: the survivor first, then mergedIds in their given
        // order.
        Query q =
            db_.run(QStringLiteral("select `id`,`t_order`,`notes` from `order` where `id` = ? for update"),
                    {idValue(id)});
        // One missing merged order fails the whole merge, and nothing is written.
        if (!q.ok() || !q.next()) {
            return std::nullopt;
        }
        return core::orders::MergedOrder{id, q.text(QStringLiteral("t_order")),
                                         q.text(QStringLiteral("notes"))};
    };
    const std::optional<core::orders::MergedOrder> survivor = read(survivorId);
    if (!survivor) {
        return failed();
    }
    QList<core::orders::MergedOrder> merged;
    QStringList mergedNumbers;
    for (const QString& mergedId : mergedIds) {
        // Duplicates are skipped as well: with survivor A, the list B, A, B merges B once.
        if (mergedId == survivorId ||
            std::any_of(merged.cbegin(), merged.cend(),
                        [&](const core::orders::MergedOrder& order) { return order.id == mergedId; })) {
            // Merging an order into itself would delete it.
            continue;
        }
        const std::optional<core::orders::MergedOrder> order = read(mergedId);
        if (!order) {
            return failed();
        }
        merged << *order;
        mergedNumbers << order->numbers;
    }
    const QString joinedNumbers = core::orders::mergedOrderNumbers(survivor->numbers, mergedNumbers);
    const QString notes = core::orders::mergedNotes(survivor->notes, merged);
    // The check runs before any write, so a refused merge changes nothing and the rollback only
    // releases the locks.
    if (const std::optional<QString> problem = core::orders::mergeProblem(joinedNumbers, notes)) {
        db_.rollback();
        result.outcome = MergeResult::Outcome::DoesNotFit;
        result.problem = *problem;
        return result;
    }
    // Every number involved: the survivor's and the merged orders' as stored
    // and the joined value.
    QStringList numberValues{joinedNumbers, survivor->numbers};
    numberValues << mergedNumbers;
    // The old values are included so that a number the survivor or a merged order held loses or
    // moves its row during the sync.
    bool ok = true;
    OrderHistoryRepository history(db_);
    for (const core::orders::MergedOrder& order : merged) {
        // Each merged order's statements run in turn; the first failure stops the loop before its
        // history is recorded.
        for (const db::Statement& statement : db::mergeStatements(survivorId, order.id, joinedNumbers)) {
            ok = ok && run(statement).ok();
        }
        if (!ok) {
            break;
        }
        // Each merge is recorded on both orders, so the history of either side shows it.
        history.record(survivorId, core::orders::HistoryAction::Merged,
                       QStringLiteral("并入了订单 ") + order.id);
        history.record(order.id, core::orders::HistoryAction::Merged,
                       QStringLiteral("已并入订单 ") + survivorId);
    }
    // The notes are written once, after all the merges, and only when joining changed them.
    if (ok && notes != survivor->notes) {
        ok = run(db::mergedNotesStatement(survivorId, notes)).ok();
    }
    // The sync runs after every merge so that each number's row points to its oldest remaining
    // holder.
    ok = ok && OrderNumberRepository(db_).sync(numberValues);
    if (ok && db_.commit()) {
        result.outcome = MergeResult::Outcome::Merged;
        return result;
    }
    return failed();
}

}  // namespace quorvane::db
