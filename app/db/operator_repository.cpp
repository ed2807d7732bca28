/*
 * Reads and changes the operators in `user` together with their `config` rows and remembered-login
 * tokens. Reads return nullopt when a statement fails. Changes of more than one statement (add, a
 * change with a new password, remove) run in one transaction and roll back when any step or the
 * commit fails. Logins go through storedLogin on the way in and loginFromStored on the way out.
 */
#include "db/operator_repository.h"

#include "db/login_token_repository.h"

#include "core/session/login_text.h"
#include "core/settings/settings_text.h"
#include "db/settings_repository.h"

namespace quorvane::db {

// Runs no transaction of its own; add wraps it in one. userAdded tells whether the `user` row went
// in even when the `config` insert then failed. The `config` row takes last_insert_id(), so it
// must run right after the user insert on the same connection; its value is a fixed initial text.
OperatorInsert insertOperatorWithSettings(Database& db, const QString& storedLogin,
                                          const QString& passwordDigest, const QString& name,
                                          const QString& department, int admin) {
    OperatorInsert result;
    Query user = db.run(QStringLiteral("INSERT INTO `user` (`loginid` ,`pass` ,`name` ,`online` ,`ip` "
                                       ",`address` ,`bumen` ,`admin` ) VALUES (?, ?, ?, '0', NULL , NULL , "
                                       "?, ?)"),
                        {storedLogin, passwordDigest, name, department, admin});
    if (!user.ok()) {
        result.error = user.error();
        return result;
    }
    result.userAdded = true;
    result.id = user.lastInsertId().toString();
    Query config =
        db.run(QStringLiteral("insert into `config` (`uid` ,`value` ) VALUE (last_insert_id() ,'0|1|1|2')"));
    if (!config.ok()) {
        result.error = config.error();
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<QList<OperatorRow>> OperatorRepository::all() {
    // Columns are read by name, so the order of `select *` does not matter.
    db::Query q = db_.run(QStringLiteral("select * from user"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<OperatorRow> rows;
    while (q.next()) {
        rows.append({q.text(QStringLiteral("id")),
                     core::session::loginFromStored(q.text(QStringLiteral("loginid"))),
                     q.text(QStringLiteral("name")), q.text(QStringLiteral("bumen")),
                     q.integer(QStringLiteral("admin"))});
    }
    return rows;
}

std::optional<QStringList> OperatorRepository::names() {
    // Keeps the order of all(), and passes on its failure.
    const std::optional<QList<OperatorRow>> rows = all();
    if (!rows) {
        return std::nullopt;
    }
    QStringList names;
    for (const OperatorRow& row : *rows) {
        names << row.name;
    }
    return names;
}

std::optional<bool> OperatorRepository::anyOperator() {
    db::Query q = db_.run(QStringLiteral("select `id` from `user` limit 1"));
    if (!q.ok()) {
        return std::nullopt;
    }
    // True when at least one operator row exists.
    return q.next();
}

std::optional<QStringList> OperatorRepository::departments() {
    // A failed read gives nullopt; a missing value gives an empty list rather than a failure.
    const ReadResult<QString> value = SettingsRepository(db_).departmentsValue();
    if (!value) {
        return std::nullopt;
    }
    if (!value->has_value()) {
        return QStringList();
    }
    return core::settings::parseDepartments(**value);
}

std::optional<bool> OperatorRepository::loginTaken(const QString& login, const QString& exceptId) {
    db::Query q = db_.run(QStringLiteral("select `id`, `loginid` from `user` where `loginid`=?"),
                          {core::session::storedLogin(login)});
    if (!q.ok()) {
        return std::nullopt;
    }
    // The column's collation may match more than this login; the login window
    // takes only the exact login (ASCII letters without regard to case).
    while (q.next()) {
        // exceptId lets an operator keep its own login when edited.
        if (core::session::sameLogin(login, q.text(QStringLiteral("loginid"))) &&
            q.text(QStringLiteral("id")) != exceptId) {
            return true;
        }
    }
    return false;
}

std::optional<QStringList> OperatorRepository::administratorIds() {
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

std::optional<QString> OperatorRepository::add(const OperatorValues& values, const QString& passwordDigest) {
    if (!db_.begin()) {
        return std::nullopt;
    }
    const db::OperatorInsert added =
        db::insertOperatorWithSettings(db_, core::session::storedLogin(values.login), passwordDigest,
                                       values.name, values.department, values.admin);
    // The new id is returned only after the commit has succeeded.
    if (!added.ok || !db_.commit()) {
        db_.rollback();
        return std::nullopt;
    }
    return added.id;
}

bool OperatorRepository::change(const QString& id, const OperatorValues& values,
                                const std::optional<QString>& passwordDigest) {
    if (passwordDigest) {
        // A new password ends every remembered login of the operator, both or
        // neither.
        if (!db_.begin()) {
            return false;
        }
        // revokeOperator succeeds when there is no token table, so a password change does not
        // depend on it.
        if (!db_.run(QStringLiteral(
                         "UPDATE `user` SET `loginid` = ?,`pass`=?,`name`=?,`bumen`=?,`admin`=? where id=?"),
                     {core::session::storedLogin(values.login), *passwordDigest, values.name,
                      values.department, values.admin, id})
                 .ok() ||
            !LoginTokenRepository(db_).revokeOperator(id) || !db_.commit()) {
            db_.rollback();
            return false;
        }
        return true;
    }
    // Without a new password this is one statement outside any transaction, and remembered logins
    // stay.
    return db_
        .run(QStringLiteral("UPDATE `user` SET `loginid` = ?,`name`=?,`bumen`=?,`admin`=? where id=?"),
             {core::session::storedLogin(values.login), values.name, values.department, values.admin, id})
        .ok();
}

bool OperatorRepository::remove(const QString& id) {
    if (!db_.begin()) {
        return false;
    }
    // The operator row, its `config` rows and its tokens go together or not at all.
    if (!db_.run(QStringLiteral("DELETE FROM `user` WHERE `user`.`id` = ?"), {id}).ok() ||
        !db_.run(QStringLiteral("DELETE FROM `config` WHERE `uid` = ?"), {id}).ok() ||
        !LoginTokenRepository(db_).revokeOperator(id) || !db_.commit()) {
        db_.rollback();
        return false;
    }
    return true;
}

}  // namespace quorvane::db
