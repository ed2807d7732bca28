/*
 * Runs a session's statements on the shared connection. Logins are read and marked online by the
 * stored login, while password upgrades and going offline address one operator by id. deskContents
 * checks three tables in one query. Failures come back as nullopt or false, with no message kept.
 */
#include "db/session_repository.h"

namespace quorvane::db {

std::optional<QList<LoginRow>> SessionRepository::loginRows(const QString& storedLogin) {
    // Matching follows the column's collation, so several rows can come back. All of them are
    // returned.
    Query q = db_.run(QStringLiteral("select * from user where loginid=?"), {storedLogin});
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<LoginRow> rows;
    while (q.next()) {
        rows.append({q.text(QStringLiteral("id")), q.text(QStringLiteral("loginid")),
                     q.text(QStringLiteral("pass")), q.text(QStringLiteral("name")),
                     q.text(QStringLiteral("admin")), q.text(QStringLiteral("bumen"))});
    }
    return rows;
}

bool SessionRepository::upgradePassword(const QString& operatorId, const QString& digest) {
    return db_.run(QStringLiteral("update `user` set `pass` = ? where `id` = ?"), {digest, operatorId}).ok();
}

// Matches by `loginid` rather than `id`, so every row of that login is marked online.
bool SessionRepository::markOnline(const QString& storedLogin, const QString& ip, const QString& address) {
    return db_
        .run(QStringLiteral("update user set ip=?,address=?,online='1' where loginid=?"),
             {ip, address, storedLogin})
        .ok();
}

bool SessionRepository::markOffline(const QString& operatorId) {
    return db_.run(QStringLiteral("update `user` set `online`=0 where `id` = ?"), {operatorId}).ok();
}

std::optional<DeskContents> SessionRepository::deskContents() {
    // Each EXISTS stops at the first row it finds, so one round trip answers all three questions.
    Query q = db_.run(QStringLiteral(
        "select exists(select 1 from `account`) as accounts, exists(select 1 from `express`) as carriers, "
        "exists(select 1 from `order`) as orders"));
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    DeskContents contents;
    contents.shopAccounts = q.integer(QStringLiteral("accounts")) != 0;
    contents.carriers = q.integer(QStringLiteral("carriers")) != 0;
    contents.orders = q.integer(QStringLiteral("orders")) != 0;
    return contents;
}

}  // namespace quorvane::db
