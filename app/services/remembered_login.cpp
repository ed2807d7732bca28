/*
 * Keeps the remembered login in the setup section of config.ini: the login name and a login token
 * are stored enciphered through sysutil, and the database keeps the token for the operator and
 * this desk. The desk identity is a 32-character lowercase hex value under setup/desk. Only deskId
 * creates it, which rememberLogin does before storing a token; tokenLogsIn and forgetThisDesk only
 * read it.
 */
#include "services/remembered_login.h"

#include "core/config/ini_file.h"
#include "core/library/sysutil_library.h"
#include "core/session/login_text.h"
#include "db/login_token_repository.h"
#include "db/password_digest.h"
#include "db/session_repository.h"

namespace quorvane::services {
namespace {

// Keys of the setup section; kPassword is the key under which an older config.ini kept the
// password.
const QString kSetup = QStringLiteral("setup");
const QString kUser = QStringLiteral("user");
const QString kToken = QStringLiteral("token");
const QString kPassword = QStringLiteral("pass");
const QString kDesk = QStringLiteral("desk");

// Accepts exactly 32 characters of 0-9 and a-f. Callers trim and lowercase the stored value first,
// so upper-case hex with spaces around it still passes, while a 31-character value does not.
bool isDeskId(const QString& text) {
    if (text.size() != 32) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

RememberedLogin readRememberedLogin(const core::config::IniFile& config,
                                    core::library::SysutilLibrary& sysutil) {
    RememberedLogin remembered;
    // Only the exact text "1" turns a flag on; a missing key reads as "0", and any other text,
    // such as "yes", also reads as off.
    remembered.saved =
        config.read(kSetup, QStringLiteral("savepass"), QStringLiteral("0")) == QLatin1String("1");
    remembered.autoLogin =
        config.read(kSetup, QStringLiteral("autologin"), QStringLiteral("0")) == QLatin1String("1");
    remembered.login = sysutil.decrypt(config.read(kSetup, kUser));
    remembered.token = sysutil.decrypt(config.read(kSetup, kToken));
    // The old password is read only when no token is remembered, so a config.ini holding both logs
    // in by token.
    if (remembered.token.isEmpty()) {
        remembered.password = sysutil.decrypt(config.read(kSetup, kPassword));
    }
    return remembered;
}

QString deskId(const core::config::IniFile& config) {
    const QString stored = config.read(kSetup, kDesk).trimmed().toLower();
    // A stored value that fails the test, such as one edited by hand, is replaced by a fresh
    // identity rather than kept.
    if (isDeskId(stored)) {
        return stored;
    }
    const QString fresh = db::newDeskId();
    // An identity that cannot be written is not returned, so no token is issued for a desk that
    // would not be recognised on the next start.
    if (fresh.isEmpty() || !config.write(kSetup, kDesk, fresh)) {
        return {};
    }
    return fresh;
}

bool tokenLogsIn(db::Database& db, const core::config::IniFile& config, const QString& operatorId,
                 const QString& token) {
    const QString desk = config.read(kSetup, kDesk).trimmed().toLower();
    // Short-circuits: without a valid desk identity the database is not asked and the token is
    // refused; no identity is created here.
    return isDeskId(desk) && db::LoginTokenRepository(db).matches(operatorId, desk, token);
}

bool rememberLogin(db::Database& db, const core::config::IniFile& config,
                   core::library::SysutilLibrary& sysutil, const QString& operatorId, const QString& login) {
    const QString desk = deskId(config);
    const QString token = db::newLoginToken();
    QString storedToken;
    // If the desk, the token or the database store fails, storedToken stays empty, and writing it
    // below clears any older token, so only the login name stays remembered.
    if (!desk.isEmpty() && !token.isEmpty() && db::LoginTokenRepository(db).store(operatorId, desk, token)) {
        storedToken = sysutil.encryption(token);
    }
    const QString storedLogin = sysutil.encryption(login);
    // The writes short-circuit: when the login name cannot be written, the token and the old
    // password are left as they were.
    return config.write(kSetup, kUser, storedLogin) && config.write(kSetup, kToken, storedToken) &&
           dropRememberedPassword(config);
}

bool dropRememberedPassword(const core::config::IniFile& config) {
    // Skips the write when pass is already empty, so that case succeeds even if config.ini cannot
    // be written.
    if (config.read(kSetup, kPassword).isEmpty()) {
        return true;
    }
    return config.write(kSetup, kPassword, QString());
}

bool forgetThisDesk(db::Database& db, const core::config::IniFile& config) {
    const QString desk = config.read(kSetup, kDesk).trimmed().toLower();
    // With no valid desk identity there are no tokens of this desk to revoke, and that counts as
    // success.
    const bool revoked = !isDeskId(desk) || db::LoginTokenRepository(db).revokeDesk(desk);
    bool written = true;
    for (const QString& key : {kUser, kToken, kPassword, QStringLiteral("lastlogin")}) {
        // The write comes before &&, so every key is still emptied after an earlier write fails,
        // and written then stays false.
        written = config.write(kSetup, key, QString()) && written;
    }
    written = config.write(kSetup, QStringLiteral("savepass"), QStringLiteral("0")) && written;
    written = config.write(kSetup, QStringLiteral("autologin"), QStringLiteral("0")) && written;
    return revoked && written;
}

bool rememberNewLogin(const db::ServerParams& server, const core::config::IniFile& config,
                      core::library::SysutilLibrary& sysutil, const QString& login, const QString& password) {
    db::Database db;
    if (db.open(server)) {
        const std::optional<QList<db::LoginRow>> rows =
            db::SessionRepository(db).loginRows(core::session::storedLogin(login));
        for (const db::LoginRow& row : rows.value_or(QList<db::LoginRow>())) {
            if (!core::session::sameLogin(login, row.storedLogin)) {
                continue;
            }
            // Only the first matching row is checked: any result other than Mismatch issues a
            // token, while a mismatch breaks out to the name-only branch below.
            if (db::checkPassword(password, row.passwordDigest) != db::PasswordCheck::Mismatch) {
                const bool written = rememberLogin(db, config, sysutil, row.id, login);
                db.close();
                return written;
            }
            break;
        }
        db.close();
    }
    // Reached when the server cannot be opened, no row matches or the password mismatches: the
    // name is kept, any token is emptied and the old password is dropped.
    return config.write(kSetup, kUser, sysutil.encryption(login)) &&
           config.write(kSetup, kToken, QString()) && dropRememberedPassword(config);
}

}  // namespace quorvane::services
