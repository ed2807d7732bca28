#include "db/order_entry_repository.h"

#include "db/any_colour_repository.h"
#include "db/commit_check.h"
#include "db/order_history_repository.h"
#include "db/order_number_repository.h"
#include "db/order_statements.h"
#include "db/write_retry.h"

namespace quorvane::db {
namespace {

// The named lock is held by this connection until it is released (or the
// connection ends); GET_LOCK gives 1 once it is taken, 0 after the timeout.
class OrderInsertLock {
  public:
    OrderInsertLock(Database& db, int timeoutSeconds) : db_(db) {
        Query lock = db_.run(QStringLiteral("SELECT GET_LOCK(?, ?) AS `v`"),
                             {QString::fromLatin1(core::orders::kOrderInsertLock), timeoutSeconds});
        held_ = lock.next() && lock.integer(QStringLiteral("v")) == 1;
    }
    ~OrderInsertLock() {
        if (held_) {
            db_.run(QStringLiteral("SELECT RELEASE_LOCK(?) AS `v`"),
                    {QString::fromLatin1(core::orders::kOrderInsertLock)});
        }
    }
    OrderInsertLock(const OrderInsertLock&) = delete;
    OrderInsertLock& operator=(const OrderInsertLock&) = delete;

    bool held() const { return held_; }

  private:
    Database& db_;
    bool held_ = false;
};

}  // namespace

bool OrderEntryRepository::writeLine(const QString& orderId, const core::orders::LineWrite& line) {
    const bool catalogue = core::orders::isCatalogueLine(line);
    if (line.storedLineId.isEmpty()) {
        if (!run(db::lineInsertStatement(orderId, line)).ok()) {
            return false;
        }
        if (!catalogue && line.hasPicture) {
            return run(db::insertedLinePictureStatement(line.picture)).ok();
        }
        if (line.anyColour) {
            return AnyColourRepository(db_).markInsertedLine();
        }
        return true;
    }
    bool ok = true;
    if (!catalogue && line.unlinked) {
        ok = run(db::unlinkLineStatement(line.storedLineId)).ok();
    }
    if (catalogue || line.unlinked) {
        // A colour chosen now (or no catalogue colour at all) ends the mark.
        ok = AnyColourRepository(db_).setMark(line.storedLineId, line.anyColour) && ok;
    }
    ok = run(db::lineUpdateStatement(line)).ok() && ok;
    if (!catalogue && line.hasPicture) {
        ok = run(db::storedLinePictureStatement(line.storedLineId, line.picture)).ok() && ok;
    }
    return ok;
}

InsertResult OrderEntryRepository::insertOrder(const core::orders::OrderFields& order,
                                               const std::vector<core::orders::LineWrite>& lines) {
    InsertResult result;
    const bool numbered = core::orders::needsDuplicateCheck(order.tOrder);
    // On one server the named lock lets desks saving orders with numbers
    // take turns, so the check below sees the other desk's order. A cluster
    // grants the lock on each server on its own: there the unique key of the
    // number rows decides, and the refused desk tries once more.
    std::optional<OrderInsertLock> lock;
    if (numbered && lockTimeoutSeconds_ >= 0) {
        lock.emplace(db_, lockTimeoutSeconds_);
        if (!lock->held()) {
            return result;
        }
    }
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (numbered) {
            // Every number of a typed merged value "A|B" is checked on its own.
            for (const QString& number : core::orders::orderNumberPieces(order.tOrder)) {
                const std::optional<bool> stored = holdsOrderNumber(number);
                if (!stored) {
                    return result;
                }
                if (*stored) {
                    result.outcome = SaveOutcome::Duplicate;
                    return result;
                }
            }
        }
        bool numberRefused = false;
        const InsertStep step = insertOnce(order, lines, result.orderId, numberRefused);
        if (step == InsertStep::Stored) {
            result.outcome = SaveOutcome::Stored;
            return result;
        }
        if (step == InsertStep::Unknown) {
            result.outcome = SaveOutcome::Unknown;
            result.orderId.clear();
            return result;
        }
        result.orderId.clear();
        if (step == InsertStep::Failed || !numbered) {
            return result;
        }
        if (numberRefused) {
            // The key refused a number although the check found no order
            // holding it: either another desk's order has just been stored
            // (the check now finds it), or the row outlived its order (a desk
            // that does not keep the rows changed the order): bring the rows
            // in step before trying again.
            OrderNumberRepository numbers(db_);
            if (!holdsAnyOrderNumber(order.tOrder) && !numbers.sync({order.tOrder})) {
                return result;
            }
        }
    }
    // Refused on every attempt: another desk keeps storing the number.
    result.outcome = SaveOutcome::Duplicate;
    return result;
}

OrderEntryRepository::InsertStep OrderEntryRepository::insertOnce(
    const core::orders::OrderFields& order, const std::vector<core::orders::LineWrite>& lines,
    QString& orderId, bool& numberRefused) {
    if (!db_.begin()) {
        return InsertStep::Failed;
    }
    Query inserted = run(db::orderInsertStatement(order));
    if (inserted.ok()) {
        // The id this connection's own insert generated.
        orderId = inserted.lastInsertId().toString();
        if (orderId.isEmpty()) {
            db_.rollback();
            return InsertStep::Failed;
        }
    }
    // From here on every failure is a failed statement, whose error number
    // the connection keeps.
    bool ok = inserted.ok();
    if (ok) {
        for (const core::orders::LineWrite& line : lines) {
            ok = ok && writeLine(orderId, line);
        }
    }
    if (ok && !OrderNumberRepository(db_).claim(orderId, order.tOrder)) {
        ok = false;
        numberRefused = isWriteConflict(db_.lastErrorCode());
    }
    if (ok) {
        OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Created);
    }
    bool rolledBack = false;
    if (ok) {
        // A deadlock rolls the whole transaction back (on a cluster also
        // another server's write of the same rows, between two statements),
        // and what follows it would run on its own: the history write above
        // ignores its failure, so the order must still be there to commit.
        Query still =
            run({QStringLiteral("select `id` from `order` where `id` = ?"), {db::idValue(orderId)}});
        rolledBack = still.ok() && !still.next();
        ok = still.ok() && !rolledBack;
    }
    CommitToken token;
    ok = ok && token.place(db_);
    if (ok) {
        switch (token.commit(db_)) {
            case CommitOutcome::Stored:
                return InsertStep::Stored;
            case CommitOutcome::Unknown:
                return InsertStep::Unknown;
            case CommitOutcome::NotStored:
                break;
        }
    }
    // A failed statement or commit that another desk's write of the same
    // rows caused (on a cluster: the commit that lost its certification).
    const bool conflict = numberRefused || rolledBack || isWriteConflict(db_.lastErrorCode());
    db_.rollback();
    return conflict ? InsertStep::Conflict : InsertStep::Failed;
}

bool OrderEntryRepository::updateOrder(const QString& orderId, const core::orders::OrderFields& order,
                                       const std::vector<core::orders::LineWrite>& lines) {
    return updateOrderChecked(orderId, order, lines, nullptr).outcome == UpdateResult::Outcome::Stored;
}

UpdateResult OrderEntryRepository::updateOrderChecked(const QString& orderId,
                                                      const core::orders::OrderFields& order,
                                                      const std::vector<core::orders::LineWrite>& lines,
                                                      const OpenedState* opened) {
    return retryAborted(
        db_, [&] { return updateOrderOnce(orderId, order, lines, opened); },
        [](const UpdateResult& result) { return result.outcome == UpdateResult::Outcome::Failed; });
}

UpdateResult OrderEntryRepository::updateOrderOnce(const QString& orderId,
                                                   const core::orders::OrderFields& order,
                                                   const std::vector<core::orders::LineWrite>& lines,
                                                   const OpenedState* opened) {
    UpdateResult result;
    if (!db_.begin()) {
        return result;
    }
    OrderHistoryRepository history(db_);
    // The order row stays locked until the commit, so no other desk's save
    // can come between the comparison and this one.
    const std::optional<core::orders::OrderSnapshot> before = history.snapshot(orderId, true);
    if (before && opened && *before != opened->snapshot) {
        db_.rollback();
        result.outcome = UpdateResult::Outcome::Conflict;
        result.changes = history.entries(orderId, opened->historyId).value_or(result.changes);
        result.changedParts = core::orders::changedParts(opened->snapshot, *before);
        return result;
    }
    bool ok = before.has_value() && run(db::orderUpdateStatement(orderId, order)).ok();
    if (ok) {
        for (const core::orders::LineWrite& line : lines) {
            ok = writeLine(orderId, line) && ok;
        }
    }
    if (ok) {
        // Changed numbers: the rows of the numbers given up and of those
        // taken follow the orders that hold them now.
        const QString storedNumbers = before->row.value(
            static_cast<int>(core::orders::snapshotColumns().indexOf(QStringLiteral("t_order"))));
        if (storedNumbers != order.tOrder) {
            ok = OrderNumberRepository(db_).sync({storedNumbers, order.tOrder});
        }
    }
    if (ok) {
        const std::optional<core::orders::OrderSnapshot> after = history.snapshot(orderId);
        history.record(orderId, core::orders::HistoryAction::Edited,
                       after ? core::orders::editDetail(*before, *after) : QString());
    }
    CommitToken token;
    ok = ok && token.place(db_);
    if (ok) {
        switch (token.commit(db_)) {
            case CommitOutcome::Stored:
                result.outcome = UpdateResult::Outcome::Stored;
                return result;
            case CommitOutcome::Unknown:
                result.outcome = UpdateResult::Outcome::Unknown;
                return result;
            case CommitOutcome::NotStored:
                break;
        }
    }
    db_.rollback();
    return result;
}

std::optional<OpenedState> OrderEntryRepository::openedState(const QString& orderId) {
    OrderHistoryRepository history(db_);
    // The history mark first: a change between the two reads is then listed
    // rather than missed.
    OpenedState state;
    state.historyId = history.latestId(orderId);
    std::optional<core::orders::OrderSnapshot> snapshot = history.snapshot(orderId);
    if (!snapshot) {
        return std::nullopt;
    }
    state.snapshot = std::move(*snapshot);
    return state;
}

namespace {

std::vector<core::orders::LineWrite> lineWrites(const core::orders::OrderDraft& draft) {
    std::vector<core::orders::LineWrite> lines;
    lines.reserve(static_cast<std::size_t>(draft.lines.size()));
    for (const core::orders::DraftLine& line : draft.lines) {
        lines.push_back(core::orders::lineWrite(line));
    }
    return lines;
}

// A LIKE pattern that matches the text itself.

}  // namespace

InsertResult OrderEntryRepository::insertDraft(const core::orders::OrderDraft& draft,
                                               const QString& payDate) {
    return insertOrder(core::orders::orderFields(draft, payDate, std::max(0, draft.typeEntry)),
                       lineWrites(draft));
}

bool OrderEntryRepository::updateDraft(const QString& orderId, const core::orders::OrderDraft& draft,
                                       const QString& payDate, int status) {
    return updateOrder(orderId, core::orders::orderFields(draft, payDate, status), lineWrites(draft));
}

UpdateResult OrderEntryRepository::updateDraftChecked(const QString& orderId,
                                                      const core::orders::OrderDraft& draft,
                                                      const QString& payDate, int status,
                                                      const OpenedState* opened) {
    return updateOrderChecked(orderId, core::orders::orderFields(draft, payDate, status), lineWrites(draft),
                              opened);
}

bool OrderEntryRepository::holdsAnyOrderNumber(const QString& numbers) {
    for (const QString& number : core::orders::orderNumberPieces(numbers)) {
        if (holdsOrderNumber(number).value_or(false)) {
            return true;
        }
    }
    return false;
}

std::optional<bool> OrderEntryRepository::holdsOrderNumber(const QString& number) {
    Query q = run(db::duplicateCheckStatement(number));
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next();
}

std::optional<QStringList> OrderEntryRepository::heldOrderNumbers(const QStringList& numbers) {
    if (numbers.isEmpty()) {
        return QStringList();
    }
    // The table of marketplace numbers answers from its key what otherwise
    // takes a scan of every order's merged value for each number. A number
    // that a desk without that table merged into another order is then not
    // seen; this only feeds an offer to download, and the download's own
    // test still skips such an order.
    Query q = run(db::heldNumbersStatement(numbers, OrderNumberRepository(db_).available()));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<bool> held(static_cast<size_t>(numbers.size()), false);
    while (q.next()) {
        const int index = q.integer(QStringLiteral("k"));
        if (index >= 0 && index < numbers.size()) {
            held[static_cast<size_t>(index)] = true;
        }
    }
    QStringList result;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (held[static_cast<size_t>(i)]) {
            result << numbers.at(i);
        }
    }
    return result;
}

QList<core::orders::DraftLine> OrderEntryRepository::draftLines(const std::vector<StoredLine>& lines) {
    QList<core::orders::DraftLine> draftLines;
    int number = 0;
    for (const StoredLine& stored : lines) {
        core::orders::DraftLine line;
        line.storedLineId = stored.id;
        line.storedProductId = stored.pid;
        line.productId = stored.pid.isEmpty() ? QStringLiteral("0") : stored.pid;
        line.variantId = stored.psid.isEmpty() ? QStringLiteral("0") : stored.psid;
        if (!line.isCatalogue()) {
            line.code = stored.code;
        }
        line.cells = {QString::number(++number),
                      stored.name,
                      stored.size,
                      stored.colour,
                      stored.price,
                      stored.amount,
                      stored.cheap,
                      stored.total};
        draftLines.append(line);
    }
    return draftLines;
}

bool OrderEntryRepository::deleteLine(const QString& lineId, const QString& orderId) {
    if (orderId.isEmpty()) {
        return run(db::deleteLineStatement(lineId)).ok();
    }
    if (!db_.begin()) {
        return false;
    }
    Query name = run(
        {QStringLiteral("select `product_name` from `order_product` where `id` = ?"), {db::idValue(lineId)}});
    const QString lineName = name.next() ? name.text(QStringLiteral("product_name")) : QString();
    if (run(db::deleteLineStatement(lineId)).ok()) {
        OrderHistoryRepository(db_).record(orderId, core::orders::HistoryAction::Edited,
                                           QStringLiteral("产品：删除 ") + lineName);
        if (db_.commit()) {
            return true;
        }
    }
    db_.rollback();
    return false;
}

std::optional<StoredOrder> OrderEntryRepository::order(const QString& orderId) {
    Query q = run(db::orderStatement(orderId));
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    StoredOrder o;
    o.payDate = q.isNull(QStringLiteral("pay_date")) ? QDateTime() : q.dateTime(QStringLiteral("pay_date"));
    o.account = q.text(QStringLiteral("account"));
    o.plat = q.text(QStringLiteral("plat"));
    o.service = q.text(QStringLiteral("service"));
    o.status = q.text(QStringLiteral("status"));
    o.user = q.text(QStringLiteral("user"));
    o.tOrder = q.text(QStringLiteral("t_order"));
    o.name = q.text(QStringLiteral("name"));
    o.tel = q.text(QStringLiteral("tel"));
    o.mobile = q.text(QStringLiteral("mobile"));
    o.zip = q.text(QStringLiteral("zip"));
    o.address = q.text(QStringLiteral("address"));
    o.notes = q.text(QStringLiteral("notes"));
    return o;
}

std::optional<std::vector<StoredLine>> OrderEntryRepository::lines(const QString& orderId) {
    Query q = run(db::modificationLinesStatement(orderId));
    if (!q.ok()) {
        return std::nullopt;
    }
    std::vector<StoredLine> lines;
    while (q.next()) {
        lines.push_back({q.text(QStringLiteral("id")), q.text(QStringLiteral("pid")),
                         q.text(QStringLiteral("psid")), q.text(QStringLiteral("product_sn")),
                         q.text(QStringLiteral("product_name")), q.text(QStringLiteral("product_size")),
                         q.text(QStringLiteral("product_color")), q.text(QStringLiteral("product_price")),
                         q.text(QStringLiteral("product_amount")), q.text(QStringLiteral("cheap")),
                         q.text(QStringLiteral("product_total"))});
    }
    return lines;
}

std::optional<QByteArray> OrderEntryRepository::storedPicture(const QString& lineId) {
    Query q = run({QStringLiteral("select `product_images` from `order_product` where `id` = ?"),
                   {db::idValue(lineId)}});
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next() ? q.bytes(QStringLiteral("product_images")) : QByteArray();
}

}  // namespace quorvane::db
