/*
 * Maps `address` rows to SenderAddress and keeps one row marked default. Every add or change is
 * first checked by core::print::senderAddressProblem. add, remove and setDefault each run in one
 * transaction, closed by finish, which commits or records the database error and rolls back.
 * problem_ holds the reason for the latest refusal. change is a single statement outside any
 * transaction.
 */
#include "db/address_repository.h"

namespace quorvane::db {
namespace {

using core::print::SenderAddress;

SenderAddress readAddress(const Query& query) {
    SenderAddress address;
    address.id = query.text(QStringLiteral("id"));
    address.aName = query.text(QStringLiteral("a_name"));
    address.name = query.text(QStringLiteral("name"));
    address.company = query.text(QStringLiteral("company"));
    address.city = query.text(QStringLiteral("city"));
    address.tel = query.text(QStringLiteral("tel"));
    address.mobile = query.text(QStringLiteral("mobile"));
    address.web = query.text(QStringLiteral("web"));
    address.code = query.text(QStringLiteral("code"));
    address.address = query.text(QStringLiteral("address"));
    address.notes = query.text(QStringLiteral("notes"));
    // Any stored value other than 1 reads as not default.
    address.isDefault = query.integer(QStringLiteral("default")) == 1;
    return address;
}

// A bound text that is never NULL: the NOT NULL columns take the empty text.
QString typed(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The ten values follow the column order of both the insert and the update; each caller appends
// the default mark or the id.
QVariantList fieldValues(const SenderAddress& a) {
    return {typed(a.aName),  typed(a.name), typed(a.company), typed(a.city),    typed(a.tel),
            typed(a.mobile), typed(a.web),  typed(a.code),    typed(a.address), typed(a.notes)};
}

}  // namespace

std::optional<QList<SenderAddress>> AddressRepository::all() {
    Query query = db_.run(QStringLiteral("select * from `address` order by `id`"));
    if (!query.ok()) {
        return std::nullopt;
    }
    QList<SenderAddress> addresses;
    while (query.next()) {
        addresses << readAddress(query);
    }
    return addresses;
}

std::optional<std::optional<SenderAddress>> AddressRepository::defaultAddress() {
    Query query =
        db_.run(QStringLiteral("select * from `address` where `default` = 1 order by `id` limit 1"));
    if (!query.ok()) {
        return std::nullopt;
    }
    if (!query.next()) {
        return std::optional<SenderAddress>{};
    }
    return std::optional<SenderAddress>{readAddress(query)};
}

bool AddressRepository::checked(const SenderAddress& address) {
    // Cleared first, so a message from an earlier call never outlives a successful check.
    problem_.clear();
    if (const std::optional<QString> problem = core::print::senderAddressProblem(address)) {
        problem_ = *problem;
        return false;
    }
    return true;
}

// A false ok and a failed commit are handled alike: the database's last error is kept in problem_
// and the transaction is rolled back.
bool AddressRepository::finish(bool ok) {
    if (ok) {
        if (db_.commit()) {
            return true;
        }
    }
    problem_ = db_.lastError();
    db_.rollback();
    return false;
}

std::optional<QString> AddressRepository::add(const SenderAddress& address) {
    if (!checked(address)) {
        return std::nullopt;
    }
    if (!db_.begin()) {
        problem_ = db_.lastError();
        return std::nullopt;
    }
    // The first address becomes the default; the count is read inside the
    // transaction so that two desks adding at once do not both take it.
    Query count =
        db_.run(QStringLiteral("select count(*) as n from `address` where `default` = 1 for update"));
    if (!count.ok() || !count.next()) {
        finish(false);
        return std::nullopt;
    }
    const bool first = count.integer(QStringLiteral("n")) == 0;
    count = Query();
    QVariantList values = fieldValues(address);
    values << (first ? 1 : 0);
    Query insert =
        db_.run(QStringLiteral("insert into `address` (`a_name`, `name`, `company`, `city`, `tel`, "
                               "`mobile`, `web`, `code`, `address`, `notes`, `default`) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    if (!insert.ok()) {
        finish(false);
        return std::nullopt;
    }
    // The id is read before the commit, while the insert's result is still at hand.
    const QString id = insert.lastInsertId().toString();
    if (!finish(true)) {
        return std::nullopt;
    }
    return id;
}

bool AddressRepository::change(const SenderAddress& address) {
    if (!checked(address)) {
        return false;
    }
    QVariantList values = fieldValues(address);
    // A non-numeric id converts to 0 and matches no row; the update still succeeds, so true is
    // returned.
    values << address.id.toLongLong();
    Query update = db_.run(QStringLiteral("update `address` set `a_name` = ?, `name` = ?, `company` = ?, "
                                          "`city` = ?, `tel` = ?, `mobile` = ?, `web` = ?, `code` = ?, "
                                          "`address` = ?, `notes` = ? where `id` = ?"),
                           values);
    if (!update.ok()) {
        problem_ = update.error();
        return false;
    }
    return true;
}

bool AddressRepository::remove(const QString& id) {
    problem_.clear();
    if (!db_.begin()) {
        problem_ = db_.lastError();
        return false;
    }
    if (!db_.run(QStringLiteral("delete from `address` where `id` = ?"), {id.toLongLong()}).ok()) {
        return finish(false);
    }
    // When the default went with it, the first remaining address takes over.
    Query left = db_.run(QStringLiteral("select count(*) as n from `address` where `default` = 1"));
    if (!left.ok() || !left.next()) {
        return finish(false);
    }
    const bool hasDefault = left.integer(QStringLiteral("n")) > 0;
    left = Query();
    if (!hasDefault &&
        !db_.run(QStringLiteral("update `address` set `default` = 1 order by `id` limit 1")).ok()) {
        return finish(false);
    }
    return finish(true);
}

bool AddressRepository::setDefault(const QString& id) {
    problem_.clear();
    if (!db_.begin()) {
        problem_ = db_.lastError();
        return false;
    }
    // An id that is gone leaves the marks as they are.
    Query exists =
        db_.run(QStringLiteral("select count(*) as n from `address` where `id` = ?"), {id.toLongLong()});
    if (!exists.ok() || !exists.next()) {
        return finish(false);
    }
    // A vanished id is refused with a fixed message, and the transaction is rolled back without
    // touching any mark.
    if (exists.integer(QStringLiteral("n")) == 0) {
        db_.rollback();
        problem_ = QStringLiteral("该地址已被删除");
        return false;
    }
    exists = Query();
    Query update =
        db_.run(QStringLiteral("update `address` set `default` = if(`id` = ?, 1, 0)"), {id.toLongLong()});
    return finish(update.ok());
}

}  // namespace quorvane::db
