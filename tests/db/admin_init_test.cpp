// quorvane-admin init against the test server: the schema it creates and the
// rows of a full initialisation.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config/ini_file.h"
#include "core/library/sysutil_library.h"
#include "core/security/shop_key.h"
#include "core/session/login_text.h"
#include "db/database.h"
#include "db/login_token_repository.h"
#include "db/password_digest.h"
#include "support/scratch_database.h"
#include "support/test_environment.h"

namespace quorvane::db {
namespace {

// Exit code and both output streams of one admin run, decoded as UTF-8.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// configHome: the user's configuration folder (XDG_CONFIG_HOME) of that
// desk, where the shop key lives; the test program's own when empty.
RunResult runAdmin(const QStringList& args, const QString& dbPassword, const QString& adminPassword,
                   const QString& configHome = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both passwords reach the program through its environment, never its argument list; an empty
    // admin password is inserted as an empty variable, which the program must treat as missing.
    env.insert("QUORVANE_DB_PASSWORD", dbPassword);
    env.insert("QUORVANE_ADMIN_PASSWORD", adminPassword);
    // Left unset, the child inherits the test process's own XDG_CONFIG_HOME, and with it that
    // home's shop key.
    if (!configHome.isEmpty()) {
        env.insert("XDG_CONFIG_HOME", configHome);
    }
    process.setProcessEnvironment(env);
    process.start(QDir(testing::binDir()).filePath("quorvane-admin"), args);
    // Waits up to 60 seconds; a timeout is recorded as a test failure, but whatever output was
    // read is still returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Arguments of an init run against the scratch server; the database password is left out because
// runAdmin passes it in the environment.
QStringList initArgs(const testing::ScratchDatabase& scratch, const QString& login, const QString& name) {
    const ServerParams server = scratch.serverParams();
    return {"init",   "--host",       server.host,  "--port",       QString::number(server.port),
            "--user", server.user,    "--database", scratch.name(), "--admin-login",
            login,    "--admin-name", name};
}

// Lines of the expected schema file, with blank and # lines dropped and spacing collapsed so that
// layout in the file does not matter.
QStringList expectedColumns() {
    QFile file(testing::dataFile("schema/columns.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) {
            lines << line.simplified();
        }
    }
    return lines;
}

// The columns as the server describes them, in the format of columns.txt. A
// character set is named when it differs from the table's default.
QStringList actualColumns(Database& db) {
    QStringList lines;
    // The seven excluded tables are the program's own, checked only by name in the first test; all
    // other columns must match columns.txt row for row, in table and ordinal order.
    Query q = db.run(
        "SELECT c.TABLE_NAME, c.COLUMN_NAME, c.COLUMN_TYPE, c.IS_NULLABLE, c.COLUMN_DEFAULT, c.EXTRA, "
        "c.CHARACTER_SET_NAME, cc.CHARACTER_SET_NAME AS TABLE_CHARSET "
        "FROM information_schema.COLUMNS c "
        "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
        "JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY cc ON cc.COLLATION_NAME = "
        "t.TABLE_COLLATION "
        "WHERE c.TABLE_SCHEMA = DATABASE() AND c.TABLE_NAME NOT IN ('order_history', 'order_number', "
        "'order_waybill', 'commit_token', 'product_code', 'login_token', 'order_line_any_colour') "
        "ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION");
    EXPECT_TRUE(q.ok()) << q.error().toStdString();
    while (q.next()) {
        QString type = q.text("COLUMN_TYPE");
        // A column whose character set equals its table's default shows just its type, e.g.
        // "varchar(20)"; in a table with another default it becomes "varchar(20) gbk".
        if (!q.isNull("CHARACTER_SET_NAME") && q.text("CHARACTER_SET_NAME") != q.text("TABLE_CHARSET")) {
            type += " " + q.text("CHARACTER_SET_NAME");
        }
        // Gives "table column | type | nullable | default |" plus EXTRA; a NULL default and an
        // empty one both leave that field blank, and simplified() turns "|  |" into "| |".
        QString line = QStringLiteral("%1 %2 | %3 | %4 | %5 |")
                           .arg(q.text("TABLE_NAME"), q.text("COLUMN_NAME"), type, q.text("IS_NULLABLE"),
                                q.isNull("COLUMN_DEFAULT") ? QString() : q.text("COLUMN_DEFAULT"));
        if (!q.text("EXTRA").isEmpty()) {
            line += " " + q.text("EXTRA");
        }
        lines << line.simplified();
    }
    return lines;
}

TEST(AdminInit, CreatesTheSchemaAndTheFirstAdministrator) {
    // create=false leaves the database for init itself to make, which is why "created database" is
    // expected.
    testing::ScratchDatabase scratch("admininit", /*create=*/false);
    const ServerParams server = scratch.serverParams();

    // The admin password holds a quote and a backslash, so a password quoted or escaped wrongly on
    // the way to the server would fail the checkPassword match below.
    RunResult first =
        runAdmin(initArgs(scratch, "boss", QStringLiteral("王老板")), server.password, "Secret'1\\");
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("created database")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("added administrator boss")) << first.out.toStdString();

    Database db;
    ASSERT_TRUE(scratch.connect(db)) << db.lastError().toStdString();
    // Joined into one string each, so a mismatch shows both complete listings.
    EXPECT_EQ(actualColumns(db).join("\n").toStdString(), expectedColumns().join("\n").toStdString());

    Query tables = db.run(
        "SELECT TABLE_NAME, ENGINE, CREATE_OPTIONS FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
        "DATABASE()");
    int tableCount = 0;
    QStringList ownTables;
    while (tables.next()) {
        // The program's own tables beside the thirteen.
        if (QStringList{"order_history", "order_number", "order_waybill", "commit_token", "product_code",
                        "login_token", "order_line_any_colour"}
                .contains(tables.text("TABLE_NAME"))) {
            ownTables << tables.text("TABLE_NAME");
            continue;
        }
        ++tableCount;
        EXPECT_EQ(tables.text("ENGINE"), "InnoDB") << tables.text("TABLE_NAME").toStdString();
        EXPECT_TRUE(tables.text("CREATE_OPTIONS").contains("row_format=DYNAMIC"));
    }
    EXPECT_EQ(tableCount, 13);
    ownTables.sort();
    EXPECT_EQ(ownTables, (QStringList{"commit_token", "login_token", "order_history", "order_line_any_colour",
                                      "order_number", "order_waybill", "product_code"}));

    // A full initialisation leaves exactly one user: administrator flag 1, offline, no address,
    // and the first department of the setup list.
    Query user = db.run("select * from `user`");
    ASSERT_TRUE(user.next());
    EXPECT_EQ(user.text("loginid"), "boss");
    EXPECT_EQ(user.text("name"), QStringLiteral("王老板"));
    EXPECT_EQ(user.text("bumen"), QStringLiteral("综合部"));
    EXPECT_EQ(user.text("admin"), "1");
    EXPECT_EQ(user.text("online"), "0");
    EXPECT_TRUE(user.isNull("ip"));
    // The pass column holds a digest that checkPassword verifies, not the typed text.
    EXPECT_EQ(checkPassword("Secret'1\\", user.text("pass")), PasswordCheck::Match);
    const QString userId = user.text("id");

    // The new user gets a config row keyed by its id.
    Query config = db.run("select * from `config`");
    ASSERT_TRUE(config.next());
    EXPECT_EQ(config.text("uid"), userId);
    EXPECT_EQ(config.text("value"), "0|1|1|2");

    // Exactly two setup rows, ordered by id: system first, then the department list whose first
    // entry the administrator was given.
    Query setup = db.run("select `projet`, `value` from `setup` order by `id`");
    ASSERT_TRUE(setup.next());
    EXPECT_EQ(setup.text("projet"), "system");
    EXPECT_EQ(setup.text("value"),
              QStringLiteral("0|0|0|||产品分类|产品规格|产品颜色|很好的买家哦，感谢您的光临！|请设置公司名称|"
                             "|请设置公司网址"));
    ASSERT_TRUE(setup.next());
    EXPECT_EQ(setup.text("projet"), "bumen");
    EXPECT_EQ(setup.text("value"), QStringLiteral("综合部|销售部"));
    EXPECT_FALSE(setup.next());
}

TEST(AdminInit, LaterRunsAddPlainOperatorsOnly) {
    testing::ScratchDatabase scratch("adminmore", /*create=*/false);
    const QString dbPassword = scratch.serverParams().password;
    ASSERT_EQ(runAdmin(initArgs(scratch, "boss", "Boss"), dbPassword, "pw1").exitCode, 0);

    // On a database that already exists, init adds the login as a plain operator rather than an
    // administrator.
    RunResult second = runAdmin(initArgs(scratch, "clerk", QStringLiteral("小李")), dbPassword, "pw2");
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("already set up")) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("added operator clerk")) << second.out.toStdString();

    // A login already present is reported and not replaced: the checks below still find clerk with
    // the password pw2 from its first run.
    RunResult again = runAdmin(initArgs(scratch, "clerk", "Other"), dbPassword, "pw3");
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("exists already")) << again.out.toStdString();

    Database db;
    ASSERT_TRUE(scratch.connect(db));
    Query users = db.run("select `loginid`, `bumen`, `admin`, `pass` from `user` order by `id`");
    ASSERT_TRUE(users.next());
    EXPECT_EQ(users.text("loginid"), "boss");
    ASSERT_TRUE(users.next());
    EXPECT_EQ(users.text("loginid"), "clerk");
    // Operators are given the second department of the setup list.
    EXPECT_EQ(users.text("bumen"), QStringLiteral("销售部"));
    EXPECT_EQ(users.text("admin"), "0");
    EXPECT_EQ(checkPassword("pw2", users.text("pass")), PasswordCheck::Match);
    EXPECT_FALSE(users.next());

    // Still two setup rows and one config row per user: later runs do not seed again, and the
    // repeated clerk run added nothing.
    Query counts = db.run(
        "select (select count(*) from `setup`) as settings, (select count(*) from `config`) as configs");
    ASSERT_TRUE(counts.next());
    EXPECT_EQ(counts.integer("settings"), 2);
    EXPECT_EQ(counts.integer("configs"), 2);
}

TEST(AdminInit, WritesAnEncipheredConfigurationFile) {
    testing::ScratchDatabase scratch("adminconfig", /*create=*/false);
    const ServerParams server = scratch.serverParams();
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QStringList args = initArgs(scratch, "boss", "Boss");
    // --remember-login is what puts a login token and savepass=1 into the written file.
    args << "--write-config" << path << "--remember-login";
    RunResult run = runAdmin(args, server.password, "pw");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    core::config::IniFile ini(path);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray contents = raw.readAll();
    // The raw bytes must not contain the database password anywhere.
    EXPECT_FALSE(contents.contains(server.password.toUtf8())) << "no credential in the clear";

    core::library::ModuleLibrary module(testing::binDir(), "sysutil.so");
    core::library::SysutilLibrary sysutil(module);
    // Enciphered with the shop key of this desk, which the file alone does not give.
    sysutil.setCipherKey(QString());
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), "");
    ASSERT_TRUE(core::security::useStoredShopKey(sysutil));
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "IP")), server.host);
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "prot")), QString::number(server.port));
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), server.password);
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "database")), scratch.name());
    EXPECT_EQ(sysutil.decrypt(ini.read("setup", "user")), "boss");
    // The remembered login is a login token of this desk, never the password.
    EXPECT_EQ(ini.read("setup", "pass"), "");
    // The 64-character token sits enciphered in the file, while the server keeps only its digest
    // in login_token, under the desk value that the file holds unenciphered.
    const QString token = sysutil.decrypt(ini.read("setup", "token"));
    EXPECT_EQ(token.size(), 64);
    Database db;
    ASSERT_TRUE(scratch.connect(db)) << db.lastError().toStdString();
    Query row = db.run("select `digest` from `login_token` where `desk` = ?", {ini.read("setup", "desk")});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("digest"), loginTokenDigest(token));
    // autologin stays 0 even though the login is remembered.
    EXPECT_EQ(ini.read("setup", "savepass"), "1");
    EXPECT_EQ(ini.read("setup", "autologin"), "0");
    EXPECT_EQ(ini.read("setup", "style"), "0");
    EXPECT_EQ(ini.read("setup", "skin"), "1");
    EXPECT_EQ(ini.read("setup", "aero"), "1");
}

// The login and name are checked as the first-run window checks them, before
// anything is written: a server that is not strict would otherwise store
// "?" or cut the text and still report success.
TEST(AdminInit, RefusesALoginOrNameTheColumnsCannotHold) {
    // create=false here so the check after the loop can show that refused runs left no database
    // behind.
    testing::ScratchDatabase scratch("adminlogin", /*create=*/false);
    const QString password = scratch.serverParams().password;
    struct Case {
        QString login;
        QString name;
        const char* complaint;
    };
    // The first three logins break the login limit: 51 bytes, 52 GBK bytes from 26 two-byte
    // characters, and an emoji with no GBK form; the last two do the same to the name.
    const QList<Case> refused{
        {QString(51, u'a'), QStringLiteral("Boss"), "login"},
        {QString(26, u'老'), QStringLiteral("Boss"), "login"},  // 52 bytes in GBK
        {QStringLiteral("boss😀"), QStringLiteral("Boss"), "login"},
        {QStringLiteral("boss"), QString(51, u'王'), "name"},
        {QStringLiteral("boss"), QStringLiteral("王😀"), "name"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.login.toStdString() + " / " + c.name.toStdString());
        const RunResult run = runAdmin(initArgs(scratch, c.login, c.name), password, "pw");
        // Exit code 2 marks refused input, and the message names the field that was refused.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QLatin1String("administrator ") + c.complaint)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("created")) << run.out.toStdString();
    }
    Database server;
    ASSERT_TRUE(server.open(scratch.serverParams()));
    EXPECT_FALSE(server.databaseExists(scratch.name()));

    // The longest login that fits, Chinese included, is stored byte for byte.
    const QString longest = QString(24, u'老') + QStringLiteral("ab");
    const RunResult stored = runAdmin(initArgs(scratch, longest, QString(50, u'王')), password, "pw");
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    Database db;
    ASSERT_TRUE(scratch.connect(db));
    Query user = db.run("select loginid, name from `user`");
    ASSERT_TRUE(user.next());
    // The stored login is compared after loginFromStored turns it back into text.
    EXPECT_EQ(core::session::loginFromStored(user.text("loginid")), longest);
    EXPECT_EQ(user.text("name"), QString(50, u'王'));
}

TEST(AdminInit, RefusesMissingValuesAndUnreachableServers) {
    testing::ScratchDatabase scratch("adminbad", /*create=*/false);
    // An empty admin password is refused, and the message names the variable to set.
    RunResult noPassword = runAdmin(initArgs(scratch, "boss", "Boss"), scratch.serverParams().password, "");
    EXPECT_NE(noPassword.exitCode, 0);
    EXPECT_TRUE(noPassword.err.contains("QUORVANE_ADMIN_PASSWORD")) << noPassword.err.toStdString();

    // No --host and no database password: refused, with the message naming the missing option.
    RunResult noHost = runAdmin(
        {"init", "--user", "u", "--database", "d", "--admin-login", "a", "--admin-name", "n"}, "", "pw");
    EXPECT_NE(noHost.exitCode, 0);
    EXPECT_TRUE(noHost.err.contains("--host")) << noHost.err.toStdString();

    QStringList args = initArgs(scratch, "boss", "Boss");
    args[args.indexOf("--port") + 1] = "1";  // nothing listens there
    RunResult unreachable = runAdmin(args, scratch.serverParams().password, "pw");
    EXPECT_NE(unreachable.exitCode, 0);
    EXPECT_TRUE(unreachable.err.contains("cannot connect")) << unreachable.err.toStdString();

    // A wrong database password gives the same "cannot connect" error as an unreachable server.
    RunResult wrongPassword = runAdmin(initArgs(scratch, "boss", "Boss"), "wrong", "pw");
    EXPECT_NE(wrongPassword.exitCode, 0);
    EXPECT_TRUE(wrongPassword.err.contains("cannot connect")) << wrongPassword.err.toStdString();
}

TEST(AdminKey, TwoFreshShopsGetDifferentKeysAndAJoinedDeskReadsTheShopsValues) {
    // Each desk is a separate XDG config home under one temporary folder, so each has its own
    // shop.key.
    QTemporaryDir homes;
    const QString firstDesk = homes.filePath("first");
    const QString secondShop = homes.filePath("second");
    const QString joinedDesk = homes.filePath("joined");
    testing::ScratchDatabase one("adminkey1", /*create=*/false);
    testing::ScratchDatabase two("adminkey2", /*create=*/false);
    const QString dbPassword = one.serverParams().password;
    const QString config = homes.filePath("config.ini");

    RunResult first =
        runAdmin(initArgs(one, "boss", "Boss") << "--write-config" << config, dbPassword, "pw", firstDesk);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("created the shop key")) << first.out.toStdString();
    RunResult second = runAdmin(initArgs(two, "boss", "Boss"), dbPassword, "pw", secondShop);
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // Reads the key file where init writes it under a config home; the result is dereferenced only
    // after a truthy check.
    const auto keyOf = [](const QString& home) {
        return core::security::readShopKey(home + "/Quorvane/shop.key");
    };
    ASSERT_TRUE(keyOf(firstDesk));
    ASSERT_TRUE(keyOf(secondShop));
    EXPECT_NE(*keyOf(firstDesk), *keyOf(secondShop));
    // A second operator, or the first again on a desk with a key, keeps the shop's key.
    const QByteArray shopKey = *keyOf(firstDesk);
    // Adding clerk to the first shop must not change the first desk's key.
    RunResult clerk = runAdmin(initArgs(one, "clerk", "Clerk"), dbPassword, "pw2", firstDesk);
    ASSERT_EQ(clerk.exitCode, 0) << clerk.err.toStdString();
    testing::ScratchDatabase three("adminkey3", /*create=*/false);
    // Initialising a fresh database from a desk that already has a key keeps that key, rather than
    // creating a new one.
    RunResult again = runAdmin(initArgs(three, "boss", "Boss"), dbPassword, "pw", firstDesk);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("kept the shop key")) << again.out.toStdString();
    EXPECT_EQ(keyOf(firstDesk), shopKey);

    // The first desk shows its join code; another desk joins with it.
    RunResult show = runAdmin({"key", "show"}, {}, {}, firstDesk);
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    // The join code is printed alone on standard output, so trimming leaves just the code.
    const QString code = show.out.trimmed();
    EXPECT_EQ(code, core::security::joinCode(*keyOf(firstDesk)));
    RunResult noKey = runAdmin({"key", "show"}, {}, {}, joinedDesk);
    EXPECT_EQ(noKey.exitCode, 1);
    EXPECT_TRUE(noKey.err.contains("no shop key")) << noKey.err.toStdString();

    QString mistyped = code;
    // Replacing with A, or with B when it is already A, always changes exactly one character.
    mistyped[6] = mistyped[6] == 'A' ? 'B' : 'A';
    RunResult refused = runAdmin({"key", "join", mistyped}, {}, {}, joinedDesk);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("加入码有误"))) << refused.err.toStdString();
    // A refused join writes no key file.
    EXPECT_FALSE(keyOf(joinedDesk));

    // The lower-cased code is accepted, since reading a join code ignores case.
    RunResult joined = runAdmin({"key", "join", code.toLower()}, {}, {}, joinedDesk);
    ASSERT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    EXPECT_EQ(keyOf(joinedDesk), keyOf(firstDesk));
    // Another shop's code does not silently replace a key.
    const QString otherCode = core::security::joinCode(*keyOf(secondShop));
    // Another shop's code is refused on a desk that already has a key, and the existing key stays.
    EXPECT_EQ(runAdmin({"key", "join", otherCode}, {}, {}, joinedDesk).exitCode, 1);
    EXPECT_EQ(keyOf(joinedDesk), keyOf(firstDesk));

    // The joined desk reads what the first desk enciphered.
    core::library::ModuleLibrary module(testing::binDir(), "sysutil.so");
    core::library::SysutilLibrary sysutil(module);
    const core::config::IniFile ini(config);
    // The second shop's key cannot decipher the first shop's file.
    sysutil.setCipherKey(core::security::shopKeyText(*keyOf(secondShop)));
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), "") << "another shop's key";
    // useStoredShopKey is pointed explicitly at the joined desk's key file.
    ASSERT_TRUE(core::security::useStoredShopKey(sysutil, joinedDesk + "/Quorvane/shop.key"));
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), dbPassword);
    // Leaves no cipher key set in the library once the test ends.
    sysutil.setCipherKey(QString());
}

}  // namespace
}  // namespace quorvane::db
