/*
 * Reads and writes the operators of the `user` table with their `config` rows, and reads the
 * department list kept in `setup`. A failed query gives nullopt, or false for change and remove,
 * so callers can tell an unreadable table from an empty result. Logins pass through storedLogin on
 * the way into the database and through loginFromStored on the way out. add and remove run their
 * two statements in one transaction and roll back when either statement or the commit fails.
 */
#include "settings/operator_repository.h"

#include "core/session/login_text.h"
#include "core/settings/settings_text.h"

namespace quorvane::settings {

std::optional<QList<OperatorRow>> OperatorRepository::all() {
    // Each row becomes an OperatorRow in the order id, login, name, department, admin; an empty
    // table gives an empty list, not nullopt.
    db::Query q = db_.run(QStringLiteral("select * from user"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<OperatorRow> rows;
    while (q.next()) {
        rows.append({q.text(QStringLiteral("id")),
                     session::loginFromStored(q.text(QStringLiteral("loginid"))),
                     q.text(QStringLiteral("name")), q.text(QStringLiteral("bumen")),
                     q.integer(QStringLiteral("admin"))});
    }
    return rows;
}

std::optional<QStringList> OperatorRepository::departments() {
    db::Query q = db_.run(QStringLiteral("select * from setup where projet='bumen'"));
    if (!q.ok()) {
        return std::nullopt;
    }
    // When `setup` has no 'bumen' row the result is an empty list rather than nullopt, so the
    // caller shows no departments instead of treating it as a read error.
    if (!q.next()) {
        return QStringList();
    }
    return parseDepartments(q.text(QStringLiteral("value")));
}

// exceptId skips the operator's own row, so changing an operator while keeping its login is not
// reported as taken; add calls it without an id to exclude.
std::optional<bool> OperatorRepository::loginTaken(const QString& login, const QString& exceptId) {
    db::Query q = db_.run(QStringLiteral("select `id`, `loginid` from `user` where `loginid`=?"),
                          {session::storedLogin(login)});
    if (!q.ok()) {
        return std::nullopt;
    }
    // The column's collation may match more than this login; the login window
    // takes only the exact login (ASCII letters without regard to case).
    while (q.next()) {
        if (session::sameLogin(login, q.text(QStringLiteral("loginid"))) &&
            q.text(QStringLiteral("id")) != exceptId) {
            return true;
        }
    }
    return false;
}

std::optional<QStringList> OperatorRepository::administratorIds() {
    // Only rows whose `admin` is exactly 1 count, which is the value the group box's "管理员" item
    // stores.
    db::Query q = db_.run(QStringLiteral("select * from `user` where `admin`=1"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QStringList ids;
    while (q.next()) {
        ids << q.text(QStringLiteral("id"));
    }
    return ids;
}

// Returns the new operator's id. Nothing is written unless both the `user` row and its `config`
// row are stored.
std::optional<QString> OperatorRepository::add(const OperatorValues& values, const QString& passwordDigest) {
    if (!db_.begin()) {
        return std::nullopt;
    }
    db::Query user = db_.run(
        QStringLiteral("INSERT INTO `user` (`loginid` ,`pass` ,`name` ,`online` ,`ip` "
                       ",`address` ,`bumen` ,`admin` ) VALUES (?, ?, ?, '0', NULL , NULL , "
                       "?, ?)"),
        {session::storedLogin(values.login), passwordDigest, values.name, values.department, values.admin});
    if (!user.ok()) {
        db_.rollback();
        return std::nullopt;
    }
    // The id is taken from the insert itself; the `config` row gets the same id through
    // last_insert_id(), so that insert must follow the `user` insert directly on the same
    // connection.
    const QString id = user.lastInsertId().toString();
    db::Query config =
        db_.run(QStringLiteral("insert into `config` (`uid` ,`value` ) VALUE (last_insert_id() ,'0|1|1|2')"));
    // A failed commit rolls back too, so the caller never receives an id for an operator that was
    // not stored.
    if (!config.ok() || !db_.commit()) {
        db_.rollback();
        return std::nullopt;
    }
    return id;
}

bool OperatorRepository::change(const QString& id, const OperatorValues& values,
                                const std::optional<QString>& passwordDigest) {
    // With a digest the password column is replaced; without one the second statement leaves
    // `pass` as stored. Each form is a single statement, so no transaction is needed.
    if (passwordDigest) {
        return db_
            .run(QStringLiteral(
                     "UPDATE `user` SET `loginid` = ?,`pass`=?,`name`=?,`bumen`=?,`admin`=? where id=?"),
                 {session::storedLogin(values.login), *passwordDigest, values.name, values.department,
                  values.admin, id})
            .ok();
    }
    return db_
        .run(QStringLiteral("UPDATE `user` SET `loginid` = ?,`name`=?,`bumen`=?,`admin`=? where id=?"),
             {session::storedLogin(values.login), values.name, values.department, values.admin, id})
        .ok();
}

bool OperatorRepository::remove(const QString& id) {
    if (!db_.begin()) {
        return false;
    }
    // The `user` row goes first and the `config` row second; a failure of either, or of the
    // commit, rolls back both.
    if (!db_.run(QStringLiteral("DELETE FROM `user` WHERE `user`.`id` = ?"), {id}).ok() ||
        !db_.run(QStringLiteral("DELETE FROM `config` WHERE `uid` = ?"), {id}).ok() || !db_.commit()) {
        db_.rollback();
        return false;
    }
    return true;
}

}  // namespace quorvane::settings
