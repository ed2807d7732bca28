/*
 * Reads and writes table `account` by mapping each result row with rowOf and telling a failed
 * statement (nullopt) apart from an empty answer. find backs both lookup and exists, and its inner
 * optional is empty when no row matches. Passwords only pass through sysutil_: encipherPassword
 * checks that the cipher text deciphers back to the typed password and fits the column. change and
 * remove open a transaction, lock the row with lockedWithOrders, and are re-run by
 * db::retryAborted when the outcome is Failed. ordersOf opens a transaction only to take that
 * lock, then rolls back.
 */
#include "db/account_repository.h"

#include "core/text/gbk_text.h"
#include "db/write_retry.h"

namespace quorvane::accounts {
namespace {

// Reads the row the query stands on, so the caller must already have had next() return true.
ShopAccount rowOf(const db::Query& q) {
    ShopAccount account;
    account.id = q.integer(QStringLiteral("id"));
    account.login = q.text(QStringLiteral("login_id"));
    account.cipheredPassword = q.text(QStringLiteral("login_pass"));
    account.type = q.integer(QStringLiteral("type"));
    return account;
}

}  // namespace

// A successful statement with no rows gives an empty list, not nullopt, so callers can tell "none"
// from "failed".
std::optional<QList<ShopAccount>> AccountRepository::rows(db::Query query) {
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<ShopAccount> accounts;
    while (query.next()) {
        accounts.append(rowOf(query));
    }
    return accounts;
}

std::optional<QList<ShopAccount>> AccountRepository::all() {
    return rows(db_.run(QStringLiteral("SELECT * FROM `account` order by `type`")));
}

std::optional<QList<ShopAccount>> AccountRepository::browserAccounts() {
    return rows(db_.run(
        QStringLiteral("select * from `account` where `type` = ? or `type` = ? order by `type`"), {0, 1}));
}

// Only the first matching row is read; any later row with the same login and type is ignored here.
std::optional<std::optional<ShopAccount>> AccountRepository::find(const QString& login, int type) {
    db::Query q =
        db_.run(QStringLiteral("SELECT * FROM `account` where `login_id` = ? and `type` = ?"), {login, type});
    if (!q.ok()) {
        return std::nullopt;
    }
    if (!q.next()) {
        return std::optional<ShopAccount>();
    }
    return std::optional<ShopAccount>(rowOf(q));
}

// When no row matches, the result is a ShopLogin with both fields left empty rather than nullopt.
std::optional<ShopLogin> AccountRepository::lookup(const QString& login, int type) {
    const std::optional<std::optional<ShopAccount>> row = find(login, type);
    if (!row) {
        return std::nullopt;
    }
    ShopLogin found;
    if (row->has_value()) {
        found.login = (*row)->login;
        found.password = decipher((*row)->cipheredPassword);
    }
    return found;
}

std::optional<bool> AccountRepository::exists(const QString& login, int type) {
    const std::optional<std::optional<ShopAccount>> row = find(login, type);
    if (!row) {
        return std::nullopt;
    }
    return row->has_value();
}

QString AccountRepository::decipher(const QString& cipheredPassword) {
    return sysutil_.decrypt(cipheredPassword);
}

ValueProblem AccountRepository::checkLogin(const QString& login) {
    if (!core::text::isGbkRepresentable(login)) {
        return ValueProblem::NotGbk;
    }
    // QString::size counts UTF-16 code units, so the limit of 255 is in characters, not GBK bytes.
    if (login.size() > kLoginColumnLength) {
        return ValueProblem::TooLong;
    }
    return ValueProblem::None;
}

EncipheredPassword AccountRepository::encipherPassword(const QString& password) {
    EncipheredPassword result;
    if (!core::text::isGbkRepresentable(password)) {
        result.problem = ValueProblem::NotGbk;
        return result;
    }
    const QString cipherText = sysutil_.encryption(password);
    // A cipher that gives nothing, or whose output does not decipher to the same text, is refused
    // before its length is looked at. The GBK check comes first, so a non-GBK password never
    // reaches the cipher.
    if (cipherText.isEmpty() || decipher(cipherText) != password) {
        result.problem = ValueProblem::CipherUnavailable;
        return result;
    }
    // The length that matters is the cipher text's, which is what `login_pass` stores.
    if (cipherText.size() > kPasswordColumnLength) {
        result.problem = ValueProblem::TooLong;
        return result;
    }
    result.cipherText = cipherText;
    return result;
}

int AccountRepository::maxPasswordBytes() {
    // The cipher text grows by a fixed amount per byte on top of a fixed
    // overhead; both are read off the cipher's output for 0 and 1 byte.
    const qsizetype empty = sysutil_.encryption(QString()).size();
    const qsizetype oneByte = sysutil_.encryption(QStringLiteral("x")).size();
    const qsizetype perByte = oneByte - empty;
    // Zero is returned when the cipher gives no output, when one byte does not lengthen it, or
    // when even the empty text's cipher is longer than the column.
    if (empty == 0 || perByte <= 0 || empty > kPasswordColumnLength) {
        return 0;
    }
    // With an empty cipher text of 24 characters and 26 for one byte, perByte is 2 and the result
    // is (255 - 24) / 2 = 115 bytes.
    return static_cast<int>((kPasswordColumnLength - empty) / perByte);
}

std::optional<int> AccountRepository::add(const QString& login, const QString& cipheredPassword, int type) {
    db::Query q =
        db_.run(QStringLiteral("insert into `account` value (NULL,?,?,?)"), {login, cipheredPassword, type});
    if (!q.ok()) {
        return std::nullopt;
    }
    bool ok = false;
    // If the reported id does not convert to int, nullopt is returned even though the insert
    // itself succeeded.
    const int id = q.lastInsertId().toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Must run inside an open transaction, because `for update` holds the row lock only until commit
// or rollback. A missing id gives an OwnedOrders with row unset and orders 0.
std::optional<AccountRepository::OwnedOrders> AccountRepository::lockedWithOrders(int id) {
    db::Query row = db_.run(QStringLiteral("select * from `account` where `id` = ? for update"), {id});
    if (!row.ok()) {
        return std::nullopt;
    }
    OwnedOrders owned;
    if (!row.next()) {
        return owned;
    }
    owned.row = rowOf(row);
    // Another row with the same login and type keeps the orders its own.
    db::Query twins =
        db_.run(QStringLiteral(
                    "select count(*) as n from `account` where `login_id` = ? and `type` = ? and `id` <> ?"),
                {owned.row->login, owned.row->type, id});
    if (!twins.ok() || !twins.next()) {
        return std::nullopt;
    }
    // When a twin row exists, orders stays 0, so a change moves nothing and a remove may go ahead.
    if (twins.integer(QStringLiteral("n")) > 0) {
        return owned;
    }
    db::Query orders =
        db_.run(QStringLiteral("select count(*) as n from `order` where `account` = ? and `plat` = ?"),
                {owned.row->login, QString::number(owned.row->type)});
    if (!orders.ok() || !orders.next()) {
        return std::nullopt;
    }
    owned.orders = orders.integer(QStringLiteral("n"));
    return owned;
}

std::optional<int> AccountRepository::ordersOf(int id) {
    if (!db_.begin()) {
        return std::nullopt;
    }
    const std::optional<OwnedOrders> owned = lockedWithOrders(id);
    // Only reads were made, so the rollback just ends the transaction and releases the row lock.
    db_.rollback();
    if (!owned) {
        return std::nullopt;
    }
    return owned->orders;
}

AccountRepository::ChangeResult AccountRepository::changeWithOrders(
    int id, const QString& login, const std::optional<QString>& cipheredPassword, int type) {
    // Only Failed is reported to retryAborted as retryable; Gone and TooLongForOrders are final
    // answers.
    return db::retryAborted(
        db_, [&] { return changeOnce(id, login, cipheredPassword, type); },
        [](const ChangeResult& result) { return result.outcome == ChangeResult::Outcome::Failed; });
}

AccountRepository::ChangeResult AccountRepository::changeOnce(int id, const QString& login,
                                                              const std::optional<QString>& cipheredPassword,
                                                              int type) {
    ChangeResult result;
    // A failed begin returns the default result, Failed, with no transaction left to roll back.
    if (!db_.begin()) {
        return result;
    }
    // Every early exit goes through this helper, so the transaction is rolled back and movedOrders
    // is reported as 0.
    const auto fail = [&](ChangeResult::Outcome outcome) {
        db_.rollback();
        result.outcome = outcome;
        result.movedOrders = 0;
        return result;
    };
    const std::optional<OwnedOrders> owned = lockedWithOrders(id);
    if (!owned) {
        return fail(ChangeResult::Outcome::Failed);
    }
    if (!owned->row) {
        return fail(ChangeResult::Outcome::Gone);
    }
    // Orders move only when some exist and the login or type changes. Example: row "a", type 0,
    // owning 3 orders, renamed to a 51-character login, is refused because kOrderAccountLength is
    // 50. A change of only the password moves nothing.
    const bool moves = owned->orders > 0 && (owned->row->login != login || owned->row->type != type);
    if (moves && login.size() > kOrderAccountLength) {
        return fail(ChangeResult::Outcome::TooLongForOrders);
    }
    // Without a new password, `login_pass` is left as stored.
    const db::Query update =
        cipheredPassword
            ? db_.run(QStringLiteral(
                          "update `account` set `login_id` = ?,`login_pass` = ?,`type` = ? where `id` = ?"),
                      {login, *cipheredPassword, type, id})
            : db_.run(QStringLiteral("update `account` set `login_id` = ?,`type` = ? where `id` = ?"),
                      {login, type, id});
    if (!update.ok()) {
        return fail(ChangeResult::Outcome::Failed);
    }
    if (moves) {
        const db::Query orders = db_.run(
            QStringLiteral("update `order` set `account` = ?, `plat` = ? where `account` = ? and `plat` = ?"),
            {login, QString::number(type), owned->row->login, QString::number(owned->row->type)});
        if (!orders.ok()) {
            return fail(ChangeResult::Outcome::Failed);
        }
        // The count reported is the number of `order` rows the update touched.
        result.movedOrders = orders.affectedRows();
    }
    if (!db_.commit()) {
        return fail(ChangeResult::Outcome::Failed);
    }
    result.outcome = ChangeResult::Outcome::Changed;
    return result;
}

AccountRepository::RemoveResult AccountRepository::removeUnused(int id) {
    return db::retryAborted(
        db_, [&] { return removeOnce(id); },
        [](const RemoveResult& result) { return result.outcome == RemoveResult::Outcome::Failed; });
}

AccountRepository::RemoveResult AccountRepository::removeOnce(int id) {
    RemoveResult result;
    if (!db_.begin()) {
        return result;
    }
    const std::optional<OwnedOrders> owned = lockedWithOrders(id);
    if (!owned) {
        db_.rollback();
        return result;
    }
    // Rolling back here releases the lock without deleting; the caller gets the order count to
    // show.
    if (owned->orders > 0) {
        db_.rollback();
        result.outcome = RemoveResult::Outcome::HasOrders;
        result.orders = owned->orders;
        return result;
    }
    // A row that was already gone has orders 0 and reaches this delete, which matches nothing, so
    // the result is still Removed.
    if (!db_.run(QStringLiteral("delete from `account` where `id`= ?"), {id}).ok() || !db_.commit()) {
        db_.rollback();
        return result;
    }
    result.outcome = RemoveResult::Outcome::Removed;
    return result;
}

}  // namespace quorvane::accounts
