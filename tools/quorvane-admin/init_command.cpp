// quorvane-admin init: prepares a database server for Quorvane and adds an
// operator, with the same code the first-run window uses.
#include <QCoreApplication>
#include <QHash>
#include <QTextStream>

#include "commands.h"
#include "core/config/ini_file.h"
#include "core/library/sysutil_library.h"
#include "core/security/shop_key.h"
#include "core/session/login_text.h"
#include "db/database_setup.h"
#include "options.h"
#include "services/remembered_login.h"

namespace quorvane::admin {
namespace {

// Gives an empty string when the variable is unset; runInit then counts the password as missing.
QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// Writes the connection values (enciphered) and the appearance defaults of a
// full initialisation into a configuration file.
bool writeConfig(const QString& path, const db::ServerParams& server, const db::NewOperator& op,
                 bool remember, bool autoLogin, QTextStream& err) {
    // The module is loaded from the executable's folder. The handler reports a file that cannot be
    // opened, or a missing export, on err before the probe shows whether enciphering works.
    core::library::ModuleLibrary module(QCoreApplication::applicationDirPath(), QStringLiteral("sysutil.so"));
    module.setErrorHandler([&err](const QString& file, const QString& exportName) {
        err << "quorvane-admin: cannot use " << file << (exportName.isEmpty() ? QString() : " " + exportName)
            << "\n";
    });
    core::library::SysutilLibrary sysutil(module);
    // Enciphering a fixed probe text first tells whether the cipher works at all. An empty result
    // returns before any key is written to the file.
    const QString probe = sysutil.encryption(QStringLiteral("probe"));
    if (probe.isEmpty()) {
        err << "quorvane-admin: the credential cipher is not available (sysutil.so and its key)\n";
        return false;
    }
    core::config::IniFile ini(path);
    // A port that is not above zero is stored as an enciphered empty text, not as "0".
    const QString port = server.port > 0 ? QString::number(server.port) : QString();
    // The && chain stops at the first failed write, so no later key is written after one fails.
    // autologin is "1" only together with remember, so --auto-login on its own writes "0".
    bool ok =
        ini.write(QStringLiteral("server"), QStringLiteral("IP"), sysutil.encryption(server.host)) &&
        ini.write(QStringLiteral("server"), QStringLiteral("database"),
                  sysutil.encryption(server.database)) &&
        ini.write(QStringLiteral("server"), QStringLiteral("user"), sysutil.encryption(server.user)) &&
        ini.write(QStringLiteral("server"), QStringLiteral("pass"), sysutil.encryption(server.password)) &&
        ini.write(QStringLiteral("server"), QStringLiteral("prot"), sysutil.encryption(port)) &&
        ini.write(QStringLiteral("setup"), QStringLiteral("savepass"), remember ? "1" : "0") &&
        ini.write(QStringLiteral("setup"), QStringLiteral("autologin"), remember && autoLogin ? "1" : "0");
    // Runs only after the server and setup keys were written. An empty enciphered login counts as
    // a failure, just like a failed write.
    if (ok && remember) {
        // The login name and a login token of this desk, never the password.
        ok = !sysutil.encryption(op.login).isEmpty() &&
             services::rememberNewLogin(server, ini, sysutil, op.login, op.password);
    }
    // The appearance defaults come last and are skipped once anything before them has failed.
    ok = ok && ini.write(QStringLiteral("setup"), QStringLiteral("style"), QStringLiteral("0")) &&
         ini.write(QStringLiteral("setup"), QStringLiteral("skin"), QStringLiteral("1")) &&
         ini.write(QStringLiteral("setup"), QStringLiteral("aero"), QStringLiteral("1"));
    // Every failure, including one in remembering the login, is reported as the file not being
    // writable.
    if (!ok) {
        err << "quorvane-admin: cannot write " << path << "\n";
    }
    return ok;
}

// A new shop gets its own key, unless this desk has one already (which then
// stays, so that nothing it enciphered is lost).
bool createShopKey(QTextStream& out, QTextStream& err) {
    // An existing key is only reported and kept. Either way, the stored key is handed to the
    // cipher below.
    if (core::security::readShopKey()) {
        out << "kept the shop key in " << core::security::shopKeyPath() << "\n";
    } else {
        // writeShopKey reports a failure as non-empty text; empty text means the key was written.
        const QString problem = core::security::writeShopKey(core::security::newShopKey());
        if (!problem.isEmpty()) {
            err << "quorvane-admin init: " << problem << "\n";
            return false;
        }
        out << "created the shop key in " << core::security::shopKeyPath() << "\n";
    }
    // main handed the stored key to the cipher before this key may have existed. Handing it over
    // again here lets the cipher take the key just created.
    core::library::ModuleLibrary module(QCoreApplication::applicationDirPath(), QStringLiteral("sysutil.so"));
    core::library::SysutilLibrary sysutil(module);
    // A false result makes runInit exit with 1 before any configuration file is written.
    if (!core::security::useStoredShopKey(sysutil)) {
        err << "quorvane-admin init: the credential cipher cannot take the shop key (sysutil.so)\n";
        return false;
    }
    return true;
}

}  // namespace

// Exit codes are 2 for bad or missing arguments, all found before connecting; 1 when the database,
// the shop key or the configuration file fails; and 0 otherwise, including when the login exists
// already.
int runInit(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --port is read later by readServer. Neither password is accepted as an option; both come
    // only from the environment.
    const Options options = parseOptions(
        args, {"--host", "--port", "--user", "--database", "--admin-login", "--admin-name", "--write-config"},
        {"--remember-login", "--auto-login"});
    if (!options.error.isEmpty()) {
        err << "quorvane-admin init: " << options.error << "\n";
        return 2;
    }

    db::ServerParams server;
    if (const std::optional<QString> problem = readServer(options, server)) {
        err << "quorvane-admin init: " << *problem << "\n";
        return 2;
    }
    db::NewOperator op{options.values.value("--admin-login"), env("QUORVANE_ADMIN_PASSWORD"),
                       options.values.value("--admin-name")};

    // Every missing value is collected so that one run names them all, e.g. "missing --host,
    // QUORVANE_ADMIN_PASSWORD".
    QStringList missing;
    if (server.host.isEmpty())
        missing << "--host";
    if (server.user.isEmpty())
        missing << "--user";
    if (server.database.isEmpty())
        missing << "--database";
    if (op.login.isEmpty())
        missing << "--admin-login";
    if (op.displayName.isEmpty())
        missing << "--admin-name";
    if (op.password.isEmpty())
        missing << "QUORVANE_ADMIN_PASSWORD";
    if (!missing.isEmpty()) {
        err << "quorvane-admin init: missing " << missing.join(", ") << "\n";
        return 2;
    }
    // The same rule as the first-run window: what the user columns can hold,
    // checked before anything is written.
    if (!core::session::isStorableLogin(op.login)) {
        err << "quorvane-admin init: the administrator login must take at most " << core::session::kLoginBytes
            << " bytes in GBK and hold only characters GBK can write\n";
        return 2;
    }
    if (!core::session::isStorableOperatorName(op.displayName)) {
        err << "quorvane-admin init: the administrator name must have at most "
            << core::session::kNameCharacters << " characters, all of which GBK can write\n";
        return 2;
    }

    // prepareDatabase creates the database and any missing tables. A connect failure stops here,
    // while any other error is reported only after what was created has been printed.
    const db::PrepareResult prepared = db::prepareDatabase(server, server.database, false);
    if (prepared.outcome == db::PrepareOutcome::ConnectFailed) {
        err << "quorvane-admin init: cannot connect to the database server at " << server.host << ": "
            << prepared.error << "\n";
        return 1;
    }
    if (prepared.createdDatabase) {
        out << "created database " << server.database << "\n";
    }
    if (!prepared.createdTables.isEmpty()) {
        out << "created tables: " << prepared.createdTables.join(", ") << "\n";
    }
    // When nothing needed creating, a single line says the database was already set up.
    if (prepared.outcome == db::PrepareOutcome::AlreadySetUp && prepared.createdTables.isEmpty()) {
        out << "database " << server.database << " was already set up\n";
    }
    if (!prepared.error.isEmpty()) {
        err << "quorvane-admin init: " << prepared.error << "\n";
        return 1;
    }

    // The loginid column keeps the login's GBK bytes, as the first-run window stores it.
    db::NewOperator stored = op;
    // Only this stored copy gets the converted login. The messages and writeConfig keep the login
    // as typed in op.
    stored.login = core::session::storedLogin(op.login);
    // init.administrator tells whether this operator became the administrator. That decides the
    // department printed and whether a shop key is made.
    const db::InitialiseResult init = db::initialiseDatabase(server, stored);
    switch (init.outcome) {
        case db::InitialiseOutcome::ConnectFailed:
            err << "quorvane-admin init: cannot open database " << server.database << ": " << init.error
                << "\n";
            return 1;
        case db::InitialiseOutcome::InsertFailed:
            err << "quorvane-admin init: nothing was added: " << init.error << "\n";
            return 1;
        // An existing login is not an error: the run still writes the configuration and exits with
        // 0.
        case db::InitialiseOutcome::LoginExists:
            out << "operator " << op.login << " exists already; nothing added\n";
            break;
        case db::InitialiseOutcome::Initialised:
            out << "added " << (init.administrator ? "administrator " : "operator ") << op.login << " ("
                << op.displayName << ") in department "
                << (init.administrator ? db::kAdministratorDepartment : db::kOperatorDepartment) << "\n";
            if (init.addedSettingsRows) {
                out << "added the default settings rows\n";
            }
            // The shop key is made only for the administrator, and before the configuration is
            // written, so the file's values are enciphered with it.
            if (init.administrator && !createShopKey(out, err)) {
                return 1;
            }
            break;
    }

    // Without --write-config no file is touched, and --remember-login and --auto-login have no
    // effect.
    const QString configPath = options.values.value("--write-config");
    if (!configPath.isEmpty()) {
        if (!writeConfig(configPath, server, op, options.flags.contains("--remember-login"),
                         options.flags.contains("--auto-login"), err)) {
            return 1;
        }
        out << "wrote " << configPath << "\n";
    }
    return 0;
}

}  // namespace quorvane::admin
