// The login a desk remembers in config.ini (section setup): "记住密码" keeps
// the login name and a random login token, both enciphered; the database
// keeps the token's digest for that operator and desk (db/login_token_repository.h).
// The operator's password is never kept. A config.ini of an older version
// that still holds the password (key pass) logs in with it once; the login
// then writes a token in its place and empties pass.
#pragma once

#include <QString>

#include "db/database.h"

namespace quorvane::core::config {
class IniFile;
}
namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

struct RememberedLogin {
    bool saved = false;      // savepass "1"
    bool autoLogin = false;  // autologin "1"
    QString login;           // the remembered login name
    QString token;           // the login token
    QString password;        // the password of an older config.ini, else empty

    // Whether a login can be tried without typing the password.
    bool canLogIn() const { return !login.isEmpty() && (!token.isEmpty() || !password.isEmpty()); }
};

// What config.ini remembers, deciphered.
RememberedLogin readRememberedLogin(const core::config::IniFile& config,
                                    core::library::SysutilLibrary& sysutil);

// The identity of this desk (setup/desk, not secret), created when missing;
// empty when config.ini cannot be written.
QString deskId(const core::config::IniFile& config);

// Whether the token logs the operator in on this desk.
bool tokenLogsIn(db::Database& db, const core::config::IniFile& config, const QString& operatorId,
                 const QString& token);

// After a successful login with "记住密码": a fresh token for the operator on
// this desk replaces the one it had, and the login name and the token are
// written enciphered. Where the database cannot keep tokens (no table, no
// right), only the login name is remembered: the password box then waits for
// the password. False when config.ini cannot be written.
bool rememberLogin(db::Database& db, const core::config::IniFile& config,
                   core::library::SysutilLibrary& sysutil, const QString& operatorId, const QString& login);

// Empties the password that a config.ini of an older version kept.
bool dropRememberedPassword(const core::config::IniFile& config);

// "忘记此电脑": the tokens of this desk are removed from the database, and the
// remembered login (login name, token, old password, both flags) from
// config.ini. False when either fails.
bool forgetThisDesk(db::Database& db, const core::config::IniFile& config);

// Remembers the login of an operator just set up (first-run window,
// quorvane-admin init) on the server: when the password is the operator's, a
// token is issued as at a login; otherwise only the login name is kept.
// savepass and autologin are the caller's. False when config.ini cannot be
// written.
bool rememberNewLogin(const db::ServerParams& server, const core::config::IniFile& config,
                      core::library::SysutilLibrary& sysutil, const QString& login, const QString& password);

}  // namespace quorvane::services
