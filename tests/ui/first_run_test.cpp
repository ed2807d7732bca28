// The first-run window, opened by the start-up when config.ini is missing,
// against the test server.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/config/ini_file.h"
#include "core/security/shop_key.h"
#include "core/text/gbk_text.h"
#include "db/password_digest.h"
#include "shell/first_run_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_fixture.h"

namespace quorvane::testing {
namespace {

using shell::FirstRunWindow;

struct Form {
    // Host, user, password and port go into the four server boxes; a port of 0 leaves the port box
    // empty instead of showing "0".
    db::ServerParams server;
    QString database;
    // Ticks 选择框3, which the tests show disables the whole administrator group.
    bool configureOnly = false;
    // Login, password and name of the administrator, for 编辑框5, 编辑框6 and 编辑框7.
    QString login;
    QString password;
    QString name;
    // At most one of these two boxes is clicked by fill(), since 自动登陆 already ticks 记住密码.
    bool remember = false;
    bool autoLogin = false;
};

// Writes every Form field into the control of that object name, so these names must stay equal to
// the ones the window gives its controls.
void fill(FirstRunWindow* window, const Form& form) {
    // The UTF-8 literal is converted explicitly so the Chinese object name compares equal to the
    // widget's name.
    auto edit = [window](const char* name) { return window->findChild<QLineEdit*>(QString::fromUtf8(name)); };
    edit("编辑框1")->setText(form.server.host);
    edit("编辑框3")->setText(form.server.user);
    edit("编辑框4")->setText(form.server.password);
    edit("编辑框8")->setText(form.server.port ? QString::number(form.server.port) : QString());
    edit("编辑框2")->setText(form.database);
    window->findChild<QCheckBox*>("选择框3")->setChecked(form.configureOnly);
    edit("编辑框5")->setText(form.login);
    edit("编辑框6")->setText(form.password);
    edit("编辑框7")->setText(form.name);
    // Clicking 记住密码 after 自动登陆 would untick it again, and with it 自动登陆 (the last test shows this
    // rule), so only the stronger box is clicked.
    if (form.autoLogin) {
        window->findChild<QCheckBox*>("选择框2")->click();  // ticks 记住密码 as well
    } else if (form.remember) {
        window->findChild<QCheckBox*>("选择框1")->click();
    }
}

// The window reacts within click(), so handlers can check its state and any prompt on the very
// next line.
void clickOk(FirstRunWindow* window) {
    window->findChild<QPushButton*>("确定初始化按钮")->click();
}

class FirstRunTest : public ShellFixture {
  protected:
    // Opens a separate connection to the named schema on the scratch server and returns column n
    // of the first row. It returns -1 when the schema cannot be opened or no row comes back, which
    // is how the missing-database test sees that nothing was created.
    int count(const QString& database, const QString& sql) {
        db::Database db;
        db::ServerParams params = scratch_->serverParams();
        params.database = database;
        if (!db.open(params)) {
            return -1;
        }
        db::Query q = db.run(sql);
        return q.next() ? q.integer("n") : -1;
    }
    // Reads config.ini from disk, with "(none)" for an absent key, so a test can tell a key never
    // written from one written empty.
    QString setup(const QString& key) {
        return core::config::IniFile(configPath()).read("setup", key, "(none)");
    }
    // Deciphers with whatever key sysutil holds at the moment, so the same call gives "" once the
    // shop key has been cleared.
    QString server(const QString& key) {
        return context().sysutil().decrypt(core::config::IniFile(configPath()).read("server", key));
    }
};

TEST_F(FirstRunTest, AnEmptyServerIsInitialisedAndTheRememberedAdministratorIsLoggedIn) {
    ScratchDatabase fresh("fresh", false);
    makeShell();
    // A login and a password with a quote, a backslash and non-ASCII characters must come back
    // unchanged through the SQL and the password digest; both 记住密码 and 自动登陆 are ticked.
    Form form{fresh.serverParams(), fresh.name(), false, "boss", "Pa'ss\\wǒrd 密码", "老板", true, true};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
    });
    shell().start();

    // The program keeps running after the initialisation, instead of asking for a restart as
    // configure-only does.
    EXPECT_FALSE(shell().ended());
    ASSERT_TRUE(prompts_.texts().contains("程序初始化成功，程序即将启动，欢迎您的使用！"))
        << prompts_.texts().join('\n').toStdString();
    EXPECT_TRUE(prompts_.messages().first().systemModal);
    // Thirteen tables, the program's own tables (order history, order
    // numbers, login tokens, lines entered with 无要求, ...), one
    // administrator with the default settings row, the two setup rows.
    EXPECT_EQ(count(fresh.name(),
                    "select count(*) as n from information_schema.TABLES where "
                    "TABLE_SCHEMA = database()"),
              20);
    db::Database db;
    ASSERT_TRUE(fresh.connect(db));
    db::Query user = db.run("select * from `user`");
    ASSERT_TRUE(user.next());
    EXPECT_EQ(user.text("loginid"), "boss");
    EXPECT_EQ(user.text("name"), "老板");
    EXPECT_EQ(user.text("bumen"), "综合部");
    EXPECT_EQ(user.text("admin"), "1");
    // Only a digest is stored, and checkPassword accepts it for exactly the typed text.
    EXPECT_EQ(db::checkPassword("Pa'ss\\wǒrd 密码", user.text("pass")), db::PasswordCheck::Match);
    EXPECT_FALSE(user.next());
    EXPECT_EQ(count(fresh.name(), "select count(*) as n from `config` where `value` = '0|1|1|2'"), 1);
    EXPECT_EQ(count(fresh.name(), "select count(*) as n from `setup`"), 2);

    // config.ini: the enciphered server, the remembered login, the appearance defaults.
    EXPECT_EQ(server("IP"), fresh.serverParams().host);
    EXPECT_EQ(server("database"), fresh.name());
    EXPECT_EQ(server("prot"), QString::number(fresh.serverParams().port));
    // The raw value differs from the plain password, while server("pass") and the other server()
    // reads above decipher back to the originals.
    EXPECT_NE(core::config::IniFile(configPath()).read("server", "pass"), fresh.serverParams().password);
    EXPECT_EQ(setup("savepass"), "1");
    EXPECT_EQ(setup("autologin"), "1");
    // The remembered login name is enciphered like the server keys.
    EXPECT_EQ(context().sysutil().decrypt(setup("user")), "boss");
    // A login token of this desk, never the password.
    EXPECT_EQ(setup("pass"), "(none)");
    // The deciphered token has 64 characters, and there is no password entry.
    EXPECT_EQ(context().sysutil().decrypt(setup("token")).size(), 64);
    EXPECT_EQ(setup("style"), "0");
    EXPECT_EQ(setup("skin"), "1");
    EXPECT_EQ(setup("aero"), "1");

    // Start-up went on: the automatic login reached the main window.
    EXPECT_EQ(shell().loginWindow(), nullptr);
    EXPECT_EQ(shell().mainWindow().statusText(1), "当前用户：老板");
    EXPECT_TRUE(shell().mainWindow().isVisible());
}

TEST_F(FirstRunTest, AChineseAdministratorWithoutRememberingLogsInThroughTheLoginWindow) {
    ScratchDatabase fresh("fresh", false);
    makeShell();
    const QString login = QStringLiteral("张三'\\");
    Form form{fresh.serverParams(), fresh.name(), false, login, "x", "张三", false, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
    });
    shell().start();

    // Without 记住密码 only savepass is written; user and pass stay absent.
    EXPECT_EQ(setup("savepass"), "0");
    EXPECT_EQ(setup("user"), "(none)");
    EXPECT_EQ(setup("pass"), "(none)");
    db::Database db;
    ASSERT_TRUE(fresh.connect(db));
    // Hex of the stored bytes against the GBK encoding of the login shows that the column holds
    // GBK text, with the quote and the backslash stored as typed.
    db::Query user = db.run("select hex(`loginid`) as h from `user`");
    ASSERT_TRUE(user.next());
    EXPECT_EQ(user.text("h"), QString::fromLatin1(core::text::toGbk(login).toHex().toUpper()))
        << "the login's GBK bytes";

    // Nothing was remembered, so start-up stops at the login window, and the same Chinese login
    // then works there.
    shell::LoginWindow* window = shell().loginWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->findChild<QLineEdit*>("用户名编辑框")->setText(login);
    window->findChild<QLineEdit*>("密码编辑框")->setText("x");
    window->findChild<QPushButton*>("登陆按钮")->click();
    // Runs pending events so the status bar shows the new operator before it is read.
    settle();
    EXPECT_EQ(shell().mainWindow().statusText(1), "当前用户：张三");
}

TEST_F(FirstRunTest, ConfigureOnlyWritesTheServerKeysForAnInitialisedDatabase) {
    addOperator("boss", "pw", "老板", true);
    makeShell();
    Form form{scratch_->serverParams(), scratch_->name(), true, {}, {}, {}, false, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        // Configure-only was set by fill(), so the administrator group, its boxes and its check
        // boxes are disabled before OK is clicked.
        EXPECT_FALSE(w->findChild<QGroupBox*>("分组框2")->isEnabled());
        EXPECT_FALSE(w->findChild<QLineEdit*>("编辑框5")->isEnabled());
        EXPECT_FALSE(w->findChild<QCheckBox*>("选择框1")->isEnabled());
        clickOk(w);
    });
    shell().start();

    // The restart prompt of configure-only, not the initialisation prompt.
    EXPECT_EQ(prompts_.texts().first(), "写配置项成功，请重新运行程序，感谢您使用本程序！");
    EXPECT_EQ(server("IP"), scratch_->serverParams().host);
    EXPECT_EQ(server("user"), scratch_->serverParams().user);
    EXPECT_EQ(server("pass"), scratch_->serverParams().password);
    // No setup key is written on this path, neither the login flags nor the appearance.
    EXPECT_EQ(setup("savepass"), "(none)");
    EXPECT_EQ(setup("style"), "(none)");
    // The existing database is left alone: still the one operator added by the test.
    EXPECT_EQ(count(scratch_->name(), "select count(*) as n from `user`"), 1);
    // Start-up continues with the new settings: the login window.
    ASSERT_NE(shell().loginWindow(), nullptr);
    EXPECT_TRUE(shell().loginWindow()->isVisible());
}

TEST_F(FirstRunTest, AnExistingAdministratorLoginTakesTheConfigureOnlyPathOnce) {
    addOperator("boss", "pw", "老板", true);
    makeShell();
    Form form{scratch_->serverParams(), scratch_->name(), false, "boss", "other", "又一个", true, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
        // The window ticked configure-only by itself once it found the login already in the user
        // table.
        EXPECT_TRUE(w->findChild<QCheckBox*>("选择框3")->isChecked());
    });
    shell().start();

    // Exactly one prompt: the configure-only message, with no initialisation message before or
    // after it.
    EXPECT_EQ(prompts_.texts(), QStringList{"写配置项成功，请重新运行程序，感谢您使用本程序！"});
    EXPECT_EQ(count(scratch_->name(), "select count(*) as n from `user`"), 1);
    EXPECT_EQ(setup("savepass"), "(none)");
    // The server keys are still written on this path.
    EXPECT_EQ(server("database"), scratch_->name());
}

TEST_F(FirstRunTest, ANewLoginForAnInitialisedDatabaseIsRememberedButNotAdded) {
    addOperator("boss", "pw", "老板", true);
    makeShell();
    Form form{scratch_->serverParams(), scratch_->name(), false, "clerk", "pw2", "店员", true, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
    });
    shell().start();

    EXPECT_EQ(prompts_.texts().first(), "写配置项成功，请重新运行程序，感谢您使用本程序！");
    // The new login is not inserted into an initialised database, yet its remember flags go to
    // config.ini.
    EXPECT_EQ(count(scratch_->name(), "select count(*) as n from `user`"), 1);
    EXPECT_EQ(setup("savepass"), "1");
    // Only 记住密码 was ticked, so autologin is written as 0.
    EXPECT_EQ(setup("autologin"), "0");
    EXPECT_EQ(context().sysutil().decrypt(setup("user")), "clerk");
}

using CipherKey = core::library::SysutilLibrary::CipherKey;

// Where the program writes the shop key, inside the test's temporary directory.
QString keyFile(const QTemporaryDir& dir) {
    return dir.filePath("config-home/Quorvane/shop.key");
}

TEST_F(FirstRunTest, AFullInitialisationCreatesTheShopKeyAndEnciphersWithIt) {
    ScratchDatabase fresh("freshkey", false);
    makeShell();
    Form form{fresh.serverParams(), fresh.name(), false, "boss", "pw", "老板", true, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        EXPECT_FALSE(w->findChild<QLineEdit*>("加入码框")->isEnabled()) << "only for 只配置服务器";
        clickOk(w);
    });
    shell().start();
    ASSERT_TRUE(prompts_.texts().contains("程序初始化成功，程序即将启动，欢迎您的使用！"))
        << prompts_.texts().join('\n').toStdString();

    const std::optional<QByteArray> key = core::security::readShopKey(keyFile(dir_));
    ASSERT_TRUE(key);
    // Masks out the owner and user read and write bits; any group or other bit, such as group
    // read, would leave a nonzero remainder.
    EXPECT_EQ(QFile::permissions(keyFile(dir_)) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              0);
    const core::config::IniFile ini(configPath());
    // Every server key is enciphered with the shop key, not the built-in one.
    for (const char* name : {"IP", "user", "pass", "prot", "database"}) {
        EXPECT_EQ(context().sysutil().cipherKeyOf(ini.read("server", name)), CipherKey::Shop) << name;
    }
    EXPECT_EQ(context().sysutil().cipherKeyOf(setup("token")), CipherKey::Shop);
    // Without the key file's key the file tells nothing.
    context().sysutil().setCipherKey(QString());
    // With no key installed, deciphering gives an empty string rather than the stored text.
    EXPECT_EQ(server("IP"), "");
    EXPECT_EQ(context().sysutil().decrypt(setup("token")), "");
    // shopKeyText turns the raw key bytes from the key file into the text form setCipherKey takes,
    // and with it the file reads again.
    context().sysutil().setCipherKey(core::security::shopKeyText(*key));
    EXPECT_EQ(server("pass"), fresh.serverParams().password);
}

TEST_F(FirstRunTest, ADeskJoinedWithTheJoinCodeReadsTheShopPasswords) {
    // The shop's first desk stored a shop password with its key.
    const QByteArray shopKey = core::security::newShopKey();
    makeShell();
    // Plays the shop's first desk: it installs the key, stores a password enciphered with it in
    // account, then drops the key, so this desk starts without it.
    ASSERT_TRUE(context().sysutil().setCipherKey(core::security::shopKeyText(shopKey)));
    const QString stored = context().sysutil().encryption(QStringLiteral("店铺密码-1"));
    db_.run("insert into `account` value (NULL, 'shop', ?, 0)", {stored});
    context().sysutil().setCipherKey(QString());
    ASSERT_EQ(context().sysutil().decrypt(stored), "") << "a desk without the key";

    addOperator("boss", "pw", "老板", true);
    Form form{scratch_->serverParams(), scratch_->name(), true, {}, {}, {}, false, false};
    // Typed by hand: lower case, spaces in place of dashes.
    const QString typed = core::security::joinCode(shopKey).toLower().replace('-', ' ');
    whenModal<FirstRunWindow>([&form, typed](FirstRunWindow* w) {
        fill(w, form);
        auto* code = w->findChild<QLineEdit*>("加入码框");
        EXPECT_TRUE(code->isEnabled());
        code->setText(typed);
        clickOk(w);
    });
    shell().start();

    EXPECT_EQ(prompts_.texts().first(), "写配置项成功，请重新运行程序，感谢您使用本程序！");
    // The key file holds exactly the key the join code was made from.
    EXPECT_EQ(core::security::readShopKey(keyFile(dir_)), shopKey);
    db::Query q = db_.run("select `login_pass` from `account`");
    ASSERT_TRUE(q.next());
    // The password enciphered by the first desk now deciphers on this desk.
    EXPECT_EQ(context().sysutil().decrypt(q.text("login_pass")), QStringLiteral("店铺密码-1"));
    EXPECT_EQ(context().sysutil().cipherKeyOf(core::config::IniFile(configPath()).read("server", "pass")),
              CipherKey::Shop);
    EXPECT_EQ(server("pass"), scratch_->serverParams().password);
}

TEST_F(FirstRunTest, AMistypedJoinCodeIsRefusedAndNothingIsWritten) {
    addOperator("boss", "pw", "老板", true);
    makeShell();
    QString code = core::security::joinCode(core::security::newShopKey());
    // One character changed to its neighbour in the digit list.
    const QString digits = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    // Moves one character to the next one in the list: an 'A' (index 10) becomes 'B', and a 'Z'
    // (index 31) wraps to '0' through the modulo, so the character always changes.
    code[10] = digits[(digits.indexOf(code[10]) + 1) % digits.size()];
    Form form{scratch_->serverParams(), scratch_->name(), true, {}, {}, {}, false, false};
    // this is captured for configPath() and dir_ inside the handler.
    whenModal<FirstRunWindow>([this, &form, code](FirstRunWindow* w) {
        fill(w, form);
        w->findChild<QLineEdit*>("加入码框")->setText(code);
        clickOk(w);
        // A refused code writes neither config.ini nor the key file, so the operator can correct
        // it in place.
        EXPECT_TRUE(w->isVisible()) << "the window stays for a corrected code";
        EXPECT_FALSE(core::config::IniFile(configPath()).exists());
        EXPECT_FALSE(QFile::exists(keyFile(dir_)));
        // Cancels the window, which ends the program, as checked below.
        w->findChild<QPushButton*>("按钮2")->click();
    });
    shell().start();
    ASSERT_FALSE(prompts_.texts().isEmpty());
    EXPECT_EQ(prompts_.texts().first(),
              QStringLiteral("加入码有误，请检查后重新输入！（校验字符不符，可能有字符输错）"));
    // The refusal is the first prompt, and cancelling afterwards ends the run.
    EXPECT_TRUE(shell().ended());
}

TEST_F(FirstRunTest, ConfigureOnlyForAMissingDatabaseAsksForTheAdministrator) {
    makeShell();
    const QString missing = scratch_->name() + "_missing";
    Form form{scratch_->serverParams(), missing, true, {}, {}, {}, false, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
        // The database does not exist, so the window unticks configure-only and enables the
        // administrator fields again after a warning.
        EXPECT_FALSE(w->findChild<QCheckBox*>("选择框3")->isChecked());
        EXPECT_TRUE(w->findChild<QLineEdit*>("编辑框5")->isEnabled());
        w->findChild<QPushButton*>("按钮2")->click();
    });
    shell().start();

    EXPECT_EQ(prompts_.texts(), QStringList{"系统必须初始化，请输入登陆用户和密码等初始信息"});
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::Warning);
    // -1 from count() means the schema cannot be opened.
    EXPECT_EQ(count(missing, "select 1 as n"), -1) << "nothing was created";
    EXPECT_FALSE(QFile::exists(configPath()));
    // "取消(&C)" ends the program.
    EXPECT_TRUE(shell().ended());
    // Cancel ends the run with exit code 0, and only once.
    EXPECT_EQ(endCodes_, QList<int>{0});
}

TEST_F(FirstRunTest, IncompleteFieldsAreRefusedAndTheAdministratorCanStillBeAddedAfterwards) {
    ScratchDatabase fresh("fresh", false);
    makeShell();
    // The password is left empty, so the second OK fails on the administrator fields.
    Form form{fresh.serverParams(), fresh.name(), false, "boss", {}, "老板", false, false};
    whenModal<FirstRunWindow>([this, &form](FirstRunWindow* w) {
        fill(w, form);
        // What is missing is named: the server, then the administrator.
        const QString host = w->findChild<QLineEdit*>("编辑框1")->text();
        // Clearing the host makes the server check fail first, before the missing password is
        // looked at.
        w->findChild<QLineEdit*>("编辑框1")->clear();
        clickOk(w);
        EXPECT_EQ(prompts_.lastText(), "请完整输入服务器相关信息！");
        w->findChild<QLineEdit*>("编辑框1")->setText(host);
        clickOk(w);
        EXPECT_EQ(prompts_.lastText(), "请完整输入管理员帐号、密码和姓名！");
        EXPECT_TRUE(w->isVisible());
        // The tables exist now, still without any operator: the next try initialises.
        w->findChild<QLineEdit*>("编辑框6")->setText("pw");
        // With the password now given, this OK initialises without a new window.
        clickOk(w);
    });
    shell().start();

    EXPECT_EQ(prompts_.lastText(), "程序初始化成功，程序即将启动，欢迎您的使用！");
    // A single administrator, although earlier attempts already reached the server.
    EXPECT_EQ(count(fresh.name(), "select count(*) as n from `user` where `admin` = 1"), 1);
    EXPECT_EQ(count(fresh.name(), "select count(*) as n from `setup`"), 2);
}

TEST_F(FirstRunTest, AnUnreachableServerIsReportedAndTheWindowStays) {
    makeShell();
    db::ServerParams closed = scratch_->serverParams();
    // The port is moved off the scratch server's, so the connection fails.
    closed.port = 9;
    Form form{closed, "quorvane", false, "boss", "pw", "老板", false, false};
    whenModal<FirstRunWindow>([&form](FirstRunWindow* w) {
        fill(w, form);
        clickOk(w);
        // A failed connection keeps the window open for corrected values.
        EXPECT_TRUE(w->isVisible());
        w->findChild<QPushButton*>("按钮2")->click();
    });
    shell().start();

    ASSERT_FALSE(prompts_.messages().isEmpty());
    EXPECT_EQ(prompts_.messages().first().text,
              "远程数据库连接失败！请检查数据库信息是否正确或者网络是否已连接！！");
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::Error);
    EXPECT_TRUE(prompts_.messages().first().systemModal);
    // Cancelling after the failure adds no second message.
    EXPECT_EQ(prompts_.messages().size(), 1) << "no further message";
    EXPECT_TRUE(shell().ended());
}

TEST_F(FirstRunTest, OffersTheLocalServerAndKeepsTheCheckBoxRules) {
    qputenv("QUORVANE_DEFAULT_DB_HOST", "127.0.0.1");
    qputenv("QUORVANE_DEFAULT_DB_PORT", "33999");
    qputenv("QUORVANE_DEFAULT_DB_USER", "quorvane");
    qputenv("QUORVANE_DEFAULT_DB_PASSWORD", "secret");
    qputenv("QUORVANE_DEFAULT_DB_NAME", "quorvane");
    makeShell();
    // The window reads the default server values from these variables when it is built, and they
    // are unset straight away so they reach no later test.
    FirstRunWindow window(context());
    for (const char* name :
         {"QUORVANE_DEFAULT_DB_HOST", "QUORVANE_DEFAULT_DB_PORT", "QUORVANE_DEFAULT_DB_USER",
          "QUORVANE_DEFAULT_DB_PASSWORD", "QUORVANE_DEFAULT_DB_NAME"}) {
        qunsetenv(name);
    }
    auto text = [&window](const char* name) { return window.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(text("编辑框1"), "127.0.0.1");
    EXPECT_EQ(text("编辑框8"), "33999");
    EXPECT_EQ(text("编辑框3"), "quorvane");
    EXPECT_EQ(text("编辑框4"), "secret");
    // The preset server password is masked.
    EXPECT_EQ(window.findChild<QLineEdit*>("编辑框4")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(text("编辑框2"), "quorvane");
    EXPECT_EQ(text("编辑框5"), "");
    EXPECT_TRUE(window.windowTitle().isEmpty());

    auto* remember = window.findChild<QCheckBox*>("选择框1");
    auto* autoLogin = window.findChild<QCheckBox*>("选择框2");
    EXPECT_EQ(remember->text(), "记住密码");
    EXPECT_EQ(autoLogin->text(), "自动登陆");
    // Trace: auto on ticks remember; auto off leaves remember on; auto on again; then remember off
    // unticks auto.
    autoLogin->click();
    EXPECT_TRUE(remember->isChecked());
    autoLogin->click();
    EXPECT_TRUE(remember->isChecked()) << "any change of 自动登陆 ticks 记住密码";
    autoLogin->click();
    remember->click();
    EXPECT_FALSE(autoLogin->isChecked()) << "unticking 记住密码 unticks 自动登陆";

    auto* configureOnly = window.findChild<QCheckBox*>("选择框3");
    // setChecked, not click, is enough, because the window follows the box's state change rather
    // than the click.
    configureOnly->setChecked(true);
    EXPECT_FALSE(window.findChild<QLineEdit*>("编辑框7")->isEnabled());
    EXPECT_FALSE(autoLogin->isEnabled());
    configureOnly->setChecked(false);
    EXPECT_TRUE(window.findChild<QLineEdit*>("编辑框7")->isEnabled());
    EXPECT_TRUE(autoLogin->isEnabled());
}

}  // namespace
}  // namespace quorvane::testing
