#include "db/order_entry_repository.h"

#include "db/order_history_repository.h"
#include "db/order_statements.h"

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
        return true;
    }
    bool ok = true;
    if (!catalogue && line.unlinked) {
        ok = run(db::unlinkLineStatement(line.storedLineId)).ok();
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
    std::optional<OrderInsertLock> lock;
    if (core::orders::needsDuplicateCheck(order.tOrder)) {
        lock.emplace(db_, lockTimeoutSeconds_);
        if (!lock->held()) {
            return result;
        }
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
    if (!db_.begin()) {
        return result;
    }
    bool ok = false;
    Query inserted = run(db::orderInsertStatement(order));
    if (inserted.ok()) {
        // The id this connection's own insert generated.
        result.orderId = inserted.lastInsertId().toString();
        ok = !result.orderId.isEmpty();
    }
    if (ok) {
        for (const core::orders::LineWrite& line : lines) {
            ok = writeLine(result.orderId, line) && ok;
        }
    }
    if (ok) {
        OrderHistoryRepository(db_).record(result.orderId, core::orders::HistoryAction::Created);
    }
    if (ok && db_.commit()) {
        result.outcome = SaveOutcome::Stored;
        return result;
    }
    db_.rollback();
    result.orderId.clear();
    return result;
}

bool OrderEntryRepository::updateOrder(const QString& orderId, const core::orders::OrderFields& order,
                                       const std::vector<core::orders::LineWrite>& lines) {
    return updateOrderChecked(orderId, order, lines, nullptr).outcome == UpdateResult::Outcome::Stored;
}

UpdateResult OrderEntryRepository::updateOrderChecked(const QString& orderId,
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
        const std::optional<core::orders::OrderSnapshot> after = history.snapshot(orderId);
        history.record(orderId, core::orders::HistoryAction::Edited,
                       after ? core::orders::editDetail(*before, *after) : QString());
    }
    if (ok && db_.commit()) {
        result.outcome = UpdateResult::Outcome::Stored;
        return result;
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

std::optional<bool> OrderEntryRepository::holdsOrderNumber(const QString& number) {
    Query q = run(db::duplicateCheckStatement(number));
    if (!q.ok()) {
        return std::nullopt;
    }
    return q.next();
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
