/*
 * Reads and writes settings rows through db_: the operator's `config` row keyed by `uid`, the
 * `setup` rows keyed by `projet`, and the `express` rows with `status` = 1. Each read returns a
 * two-level optional, so a failed statement (outer nullopt) is kept apart from a missing row
 * (inner empty). Each save first reads or probes for the row and then inserts or updates. It
 * returns false as soon as any statement fails.
 */
#include "db/settings_repository.h"

namespace quorvane::db {

ReadResult<QString> SettingsRepository::userConfigValue(const QString& operatorId) {
    // Only the first row found is read; any further rows for the same `uid` are ignored.
    db::Query q = db_.run(QStringLiteral("select * from `config` where `uid` = ?"), {operatorId});
    if (!q.ok()) {
        return std::nullopt;
    }
    if (!q.next()) {
        // An outer value holding an empty inner optional: the statement ran but no row matched.
        return std::optional<QString>();
    }
    return std::optional<QString>(q.text(QStringLiteral("value")));
}

ReadResult<QString> SettingsRepository::setupValue(const QString& sql) {
    db::Query q = db_.run(sql);
    if (!q.ok()) {
        return std::nullopt;
    }
    if (!q.next()) {
        return std::optional<QString>();
    }
    return std::optional<QString>(q.text(QStringLiteral("value")));
}

ReadResult<QString> SettingsRepository::systemValue() {
    return setupValue(QStringLiteral("SELECT * FROM `setup` WHERE `projet` = 'system'"));
}

ReadResult<QString> SettingsRepository::departmentsValue() {
    return setupValue(QStringLiteral("select * from `setup` where `projet` = 'bumen'"));
}

std::optional<QList<CarrierChoice>> SettingsRepository::enabledCarriers() {
    db::Query q = db_.run(QStringLiteral("select * from `express` where `status` = 1"));
    if (!q.ok()) {
        return std::nullopt;
    }
    QList<CarrierChoice> carriers;
    while (q.next()) {
        // Rows are appended in the order the server returns them, since no ORDER BY is given.
        carriers.append({q.text(QStringLiteral("id")), q.text(QStringLiteral("name"))});
    }
    return carriers;
}

bool SettingsRepository::saveUserConfig(const QString& operatorId, const QString& value) {
    const ReadResult<QString> existing = userConfigValue(operatorId);
    // A failed read stops the save before any insert is tried, so a read error never leads to
    // adding a row next to one that already exists.
    if (!existing) {
        return false;
    }
    if (!existing->has_value()) {
        return db_.run(QStringLiteral("insert into `config` value (NULL,?,?)"), {operatorId, value}).ok();
    }
    return updateUserConfig(operatorId, value);
}

bool SettingsRepository::updateUserConfig(const QString& operatorId, const QString& value) {
    return db_.run(QStringLiteral("update `config` set `value` = ? where `uid` =?"), {value, operatorId})
        .ok();
}

bool SettingsRepository::setupRowExists(const QString& projet, bool& exists) {
    db::Query q = db_.run(QStringLiteral("select `id` from `setup` where `projet` = ?"), {projet});
    if (!q.ok()) {
        return false;
    }
    // next() reports whether any row matched; exists is left untouched when the statement fails.
    exists = q.next();
    return true;
}

bool SettingsRepository::saveSetupValue(const QString& projet, const QString& value) {
    bool exists = false;
    if (!setupRowExists(projet, exists)) {
        return false;
    }
    if (!exists) {
        return db_
            .run(QStringLiteral("insert into `setup` (`id` ,`projet` ,`value` ) VALUE (NULL ,? ,?)"),
                 {projet, value})
            .ok();
    }
    return db_.run(QStringLiteral("update `setup` set `value`=? where `projet` = ?"), {value, projet}).ok();
}

bool SettingsRepository::saveSystemValue(const QString& value) {
    return saveSetupValue(QStringLiteral("system"), value);
}

bool SettingsRepository::saveDepartmentsValue(const QString& value) {
    return saveSetupValue(QStringLiteral("bumen"), value);
}

}  // namespace quorvane::db
