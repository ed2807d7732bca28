// What a session reads and writes on the shared connection: the user row of a
// login with the upgrade of an old password digest, the online flag with the
// operator's address, the operator's `config` row, and the `setup` rows
// 'system' and 'bumen' read at the start, and whether the desk holds any shop
// account, carrier or order yet.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "db/database.h"
#include "db/settings_repository.h"

namespace quorvane::db {

// One `user` row as the login reads it; every value the text it was read as.
struct LoginRow {
    QString id;
    QString storedLogin;  // loginid: the GBK bytes of the login, as latin1
    QString passwordDigest;
    QString name;
    QString admin;
    QString department;  // bumen
};

// Whether the shared tables hold anything yet: a new desk has no shop
// account, no carrier and no order.
struct DeskContents {
    bool shopAccounts = false;
    bool carriers = false;
    bool orders = false;
};

class SessionRepository {
  public:
    explicit SessionRepository(Database& db) : db_(db), settings_(db) {}

    // The rows whose `loginid` the column's collation matches to this stored
    // login, in server order; nullopt when the statement fails.
    std::optional<QList<LoginRow>> loginRows(const QString& storedLogin);
    // Replaces the password digest of an operator.
    bool upgradePassword(const QString& operatorId, const QString& digest);
    // Marks the operators of this login online from this address.
    bool markOnline(const QString& storedLogin, const QString& ip, const QString& address);
    // Marks an operator offline.
    bool markOffline(const QString& operatorId);

    // The operator's `config` value, and its update (a missing row stays
    // missing).
    db::ReadResult<QString> configValue(const QString& operatorId) {
        return settings_.userConfigValue(operatorId);
    }
    bool updateConfigValue(const QString& operatorId, const QString& value) {
        return settings_.updateUserConfig(operatorId, value);
    }
    // The `setup` values 'system' and 'bumen'.
    db::ReadResult<QString> systemValue() { return settings_.systemValue(); }
    db::ReadResult<QString> departmentsValue() { return settings_.departmentsValue(); }

    // What the desk holds; nullopt when the statement fails.
    std::optional<DeskContents> deskContents();

  private:
    Database& db_;
    db::SettingsRepository settings_;
};

}  // namespace quorvane::db
