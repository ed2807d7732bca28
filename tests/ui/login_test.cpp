// Start-up with a config.ini, the shared connection and the login window,
// against the test server.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include <functional>

#include "core/config/ini_file.h"
#include "core/security/shop_key.h"
#include "core/session/login_text.h"
#include "db/login_token_repository.h"
#include "db/operator_repository.h"
#include "db/password_digest.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using shell::LoginWindow;

// Starts the shell on a config.ini that already names the scratch server and follows the login
// path end to end. It covers automatic login from remembered data, the login window's messages and
// check box rules, moving an older config.ini to the shop key, login tokens and how they are
// revoked, and changing operator from the main window. SetUp writes the server keys. restart()
// drops the shell and the context, so the next start reads config.ini and the database as a new
// program run would. Each test seeds operators with addOperator and remembered logins with
// rememberLogin before shell().start(), then checks prompts, the current operator, user and
// login_token rows, and config.ini through setup().
class LoginTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        makeShell();
        writeServerConfig(scratch_->params());
    }
    // A new program run on the same config.ini and database.
    void restart() {
        // The shell goes before the context it was built on; pending events then run and old
        // prompts are cleared before a new shell is made.
        shell_.reset();
        context_.reset();
        settle();
        prompts_.clear();
        makeShell();
    }
    // Reads through the context's config, with "(none)" for a key not written.
    QString setup(const QString& key) { return context().config().read("setup", key, "(none)"); }
};

TEST_F(LoginTest, ARememberedLoginWithAutomaticLoginGoesStraightToTheMainWindow) {
    // The last argument is the operator's settings row; the checks below expect it to end up in
    // config.ini as style 1, skin blue.she and aero 0.
    const QString id = addOperator("boss", "pw", "老板", true, "1|blue.she|0|1");
    db_.run(
        "insert into `setup` (`projet`, `value`) values ('system', "
        "'0|0|0|||类别|尺码|颜色|很好的买家哦，感谢您的光临！|请设置公司名称||请设置公司网址')");
    rememberLogin("boss", "pw", true);
    // The appearance of a new installation: no skin, Aero asked for (the skin kit is not installed).
    ASSERT_TRUE(context().config().write("setup", "skin", "1"));
    ASSERT_TRUE(context().config().write("setup", "aero", "1"));
    int loggedInSignals = 0;
    int orderListRequests = 0;
    // Checks the order of the two signals: operatorLoggedIn has to fire before any order list
    // request.
    QObject::connect(&shell().mainWindow(), &shell::MainWindow::operatorLoggedIn, [&] {
        ++loggedInSignals;
        EXPECT_EQ(orderListRequests, 0) << "the operator combo is filled before the order list loads";
    });
    QObject::connect(&shell().mainWindow(), &shell::MainWindow::orderListRequested,
                     [&] { ++orderListRequests; });
    shell().start();
    // Runs pending events so the deferred work of the login has finished before the checks.
    settle();

    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join('\n').toStdString();
    EXPECT_FALSE(shell().ended());
    EXPECT_EQ(shell().loginWindow(), nullptr) << "the login window is never shown";
    const shell::MainWindow& main = shell().mainWindow();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.statusText(1), "当前用户：老板");
    EXPECT_EQ(main.statusText(3), "所属部门：综合部");
    EXPECT_EQ(main.statusText(5), "登陆IP：");
    // Each signal fires exactly once for one automatic login.
    EXPECT_EQ(loggedInSignals, 1);
    EXPECT_EQ(orderListRequests, 1);
    EXPECT_EQ(context().currentOperator().id, id);
    EXPECT_EQ(context().currentOperator().admin, "1");
    // Online with the (unreachable in tests, so empty) address lookups.
    EXPECT_EQ(userValue(id, "online"), "1");
    db::Query address =
        db_.run("select `ip` is null as n, `address` is null as m from `user` where `id` = ?", {id});
    ASSERT_TRUE(address.next());
    EXPECT_EQ(address.text("n"), "0") << "an empty address text, not NULL";
    EXPECT_EQ(address.text("m"), "0");
    // The operator's appearance goes to config.ini for the next start; the close behaviour applies now.
    EXPECT_EQ(setup("style"), "1");
    EXPECT_EQ(setup("skin"), "blue.she");
    EXPECT_EQ(setup("aero"), "0");
    EXPECT_EQ(main.closeBehaviour(), core::settings::CloseBehaviour::Exit);
    // The system settings row was read: the class label names the product-class item.
    EXPECT_EQ(context().systemSettings().sizeLabel(), "尺码");
    EXPECT_EQ(main.action("产品分类管理")->text(), "管理类别");
}

// config.ini style 1 turns the classic painting on for the whole program at
// the start, before the login window opens; style 0 leaves every window plain.
TEST_F(LoginTest, TheClassicStyleIsPaintedFromTheStartWhenChosen) {
    // With an operator row like this one, style 1 in config.ini decides the painting from the
    // start.
    addOperator("boss", "pw", "老板", true, "1|1|0|1");
    rememberLogin("boss", "pw", true);
    ASSERT_TRUE(context().config().write("setup", "style", "1"));
    shell().start();
    settle();
    ASSERT_FALSE(shell().ended());
    QTableView* grid = shell().mainWindow().orderGrid();
    // In the classic style the order grid gets its own style object, different from the
    // application's.
    EXPECT_NE(grid->style(), QApplication::style()) << "the order grid is a framed box";
    // Turning it off gives every window back.
    EXPECT_EQ(context().sysutil().xpStyle(0, 0), 1);
    EXPECT_EQ(grid->style(), QApplication::style());

    ASSERT_TRUE(context().config().write("setup", "style", "0"));
    restart();
    shell().start();
    settle();
    EXPECT_EQ(shell().mainWindow().orderGrid()->style(), QApplication::style());
    EXPECT_EQ(context().sysutil().xpStyle(0, 0), 0) << "it was never turned on";
}

TEST_F(LoginTest, AnOldConfigFileMovesToTheShopKeyAndStillStartsTheProgram) {
    using CipherKey = core::library::SysutilLibrary::CipherKey;
    // config.ini of an installation from before the shop keys (the fixture
    // writes it with the built-in key), then this desk joins a shop.
    addOperator("boss", "pw", "老板", true);
    rememberLogin("boss", "pw", true);
    const core::config::IniFile& ini = context().config();
    // Pairs of section and key, kept in the same order as the before list below, so index i of one
    // matches index i of the other.
    const char* const kEnciphered[][2] = {{"server", "IP"},   {"server", "user"},     {"server", "pass"},
                                          {"server", "prot"}, {"server", "database"}, {"setup", "user"}};
    ASSERT_EQ(context().sysutil().cipherKeyOf(ini.read("setup", "pass")), CipherKey::BuiltIn);
    QStringList before;
    for (const auto& [section, key] : kEnciphered) {
        before << ini.read(section, key);
        ASSERT_EQ(context().sysutil().cipherKeyOf(before.last()), CipherKey::BuiltIn) << key;
    }
    const QByteArray shopKey = core::security::newShopKey();
    // writeShopKey returns an empty error text on success, and the start-up then finds the key
    // file.
    ASSERT_EQ(core::security::writeShopKey(shopKey), QString());

    shell().start();
    settle();

    EXPECT_TRUE(prompts_.texts().isEmpty()) << prompts_.texts().join('\n').toStdString();
    EXPECT_EQ(context().currentOperator().name, "老板") << "the old values were read";
    // Each value is enciphered anew with the shop key, while its plain text stays the same.
    for (int i = 0; i < before.size(); ++i) {
        const QString now = ini.read(kEnciphered[i][0], kEnciphered[i][1]);
        EXPECT_NE(now, before[i]);
        EXPECT_EQ(context().sysutil().cipherKeyOf(now), CipherKey::Shop) << kEnciphered[i][1];
        EXPECT_EQ(context().sysutil().decrypt(now), context().sysutil().decrypt(before[i]));
    }
    // The remembered password gave way to a token of the shop key.
    EXPECT_EQ(ini.read("setup", "pass"), "");
    EXPECT_EQ(context().sysutil().cipherKeyOf(ini.read("setup", "token")), CipherKey::Shop);
    EXPECT_EQ(context().sysutil().decrypt(ini.read("setup", "lastlogin")), "boss");
    EXPECT_EQ(context().sysutil().cipherKeyOf(ini.read("setup", "lastlogin")), CipherKey::Shop);
    // A new start reads the moved file as well.
    core::library::SysutilLibrary& sysutil = context().sysutil();
    sysutil.setCipherKey(QString());
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), "") << "only with the shop key";
    // useStoredShopKey loads the key file into sysutil, as a new start would, and the file
    // deciphers again.
    ASSERT_TRUE(core::security::useStoredShopKey(sysutil));
    EXPECT_EQ(sysutil.decrypt(ini.read("server", "pass")), scratch_->params().password);
}

TEST_F(LoginTest, WrongInputGivesItsMessageAndTheWindowStaysUsable) {
    addOperator("boss", "right", "老板", true);
    makeShell();
    shell().start();
    LoginWindow* window = shell().loginWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "系统登陆");
    auto* login = window->findChild<QLineEdit*>("用户名编辑框");
    auto* password = window->findChild<QLineEdit*>("密码编辑框");
    auto* button = window->findChild<QPushButton*>("登陆按钮");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    struct Case {
        QString login;
        QString password;
        QString message;
        services::MessageIcon icon;
    };
    // Empty fields are reported before any lookup. A login holding quotes and SQL text is looked
    // up as plain text and reported as not existing.
    const Case cases[] = {
        {"", "right", "您未输入用户名！", services::MessageIcon::Information},
        {"boss", "", "您未输入登陆密码！", services::MessageIcon::Information},
        {"nobody", "right", "您输入的用户名不存在，请重新输入！", services::MessageIcon::Error},
        {"boss' OR '1'='1", "right", "您输入的用户名不存在，请重新输入！", services::MessageIcon::Error},
        {"boss", "wrong", "您输入的登陆密码有误！", services::MessageIcon::Error},
    };
    for (const Case& c : cases) {
        // Prompts are cleared per case, so each attempt must produce exactly one message.
        prompts_.clear();
        login->setText(c.login);
        password->setText(c.password);
        button->click();
        ASSERT_EQ(prompts_.messages().size(), 1) << c.message.toStdString();
        EXPECT_EQ(prompts_.messages().first().text, c.message);
        EXPECT_EQ(prompts_.messages().first().icon, c.icon) << c.message.toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(button->isEnabled());
        // After every failed attempt the button is usable again, with its normal text.
        EXPECT_EQ(button->text(), "确定登陆");
        EXPECT_FALSE(context().currentOperator().loggedIn());
    }
    EXPECT_FALSE(shell().ended());
    // The toolbar's commands wait for a login, as the menus do.
    auto* bar = shell().mainWindow().findChild<QToolBar*>("主工具栏");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(shell().mainWindow().menuBar()->isEnabled());
    login->setText("boss");
    password->setText("right");
    button->click();
    ASSERT_TRUE(context().currentOperator().loggedIn());
    EXPECT_TRUE(bar->isEnabled());
}

TEST_F(LoginTest, ALostConnectionEndsTheProgramAtTheLogin) {
    addOperator("boss", "pw", "老板", true);
    makeShell();
    shell().start();
    ASSERT_NE(shell().loginWindow(), nullptr);
    // The connection is closed after the window is up, so the login's read fails and the program
    // ends with code 0.
    context().db().close();
    shell().loginWindow()->findChild<QLineEdit*>("用户名编辑框")->setText("boss");
    shell().loginWindow()->findChild<QLineEdit*>("密码编辑框")->setText("pw");
    shell().loginWindow()->findChild<QPushButton*>("登陆按钮")->click();
    EXPECT_EQ(prompts_.texts(), QStringList{"读数据库记录失败！程序自动关闭！！"});
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::None);
    EXPECT_TRUE(shell().ended());
    EXPECT_EQ(endCodes_, QList<int>{0});
    settle();
    // The login window is gone once pending events have run.
    EXPECT_EQ(shell().loginWindow(), nullptr);
}

TEST_F(LoginTest, LoginsAndPasswordsWithQuotesBackslashesAndChineseWork) {
    struct Case {
        QString login;
        QString password;
    };
    const Case cases[] = {
        {"O'Brien\\", "p'\"\\; --"},
        {"张", "密码'"},
        {"跖", "另一个"},  // the column's collation takes 跖 for 张; the login does not
        {"张三", "三"},
        {"Admin", "x"},
    };
    QStringList ids;
    for (const Case& c : cases) {
        // The operator names are made distinct by prefixing 客服 to each login.
        ids << addOperator(c.login, c.password, "客服" + c.login, false);
    }
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        // Every login is tried in a new program run, so each one starts from the login window.
        restart();
        startAndLogIn(cases[i].login, cases[i].password);
        EXPECT_TRUE(prompts_.texts().isEmpty())
            << cases[i].login.toStdString() << ": " << prompts_.texts().join('\n').toStdString();
        EXPECT_EQ(context().currentOperator().id, ids[i]) << cases[i].login.toStdString();
        EXPECT_EQ(userValue(ids[i], "online"), "1");
    }
    // ASCII logins keep the column's case-blindness.
    restart();
    // A different case of an ASCII login finds the operator "Admin".
    startAndLogIn("aDMIN", "x");
    EXPECT_EQ(context().currentOperator().id, ids[4]);
}

TEST_F(LoginTest, AnOldMd5DigestLogsInOnceAndIsReplaced) {
    const QString id = addOperator("old", "unused", "老员工", false);
    // Replaces the stored digest with the older MD5 form for the same operator.
    db_.run("update `user` set `pass` = ? where `id` = ?", {db::legacyPasswordDigest("旧密码"), id});
    startAndLogIn("old", "旧密码");
    EXPECT_EQ(context().currentOperator().id, id);
    const QString digest = userValue(id, "pass");
    // The first successful login rewrites the digest as argon2id, and the same password still
    // matches it.
    EXPECT_TRUE(digest.startsWith("$argon2id$")) << digest.toStdString();
    EXPECT_EQ(db::checkPassword("旧密码", digest), db::PasswordCheck::Match);

    restart();
    // The second login is checked against the new digest.
    startAndLogIn("old", "旧密码");
    EXPECT_EQ(context().currentOperator().id, id);
}

TEST_F(LoginTest, AFailedAutomaticLoginShowsTheWindowAfterTheMessage) {
    addOperator("boss", "pw", "老板", true);
    // The remembered password differs from the stored one.
    rememberLogin("boss", "changed", true);
    shell().start();
    EXPECT_EQ(prompts_.texts(), QStringList{"您输入的登陆密码有误！"});
    ASSERT_NE(shell().loginWindow(), nullptr);
    EXPECT_TRUE(shell().loginWindow()->isVisible());
    // After the failure message the window shows with 自动登陆 still ticked.
    EXPECT_TRUE(shell().loginWindow()->findChild<QCheckBox*>("选择框2")->isChecked());
}

TEST_F(LoginTest, TheLoginBoxFollowsTheRememberedLogin) {
    addOperator("boss", "pw", "老板", true);
    rememberLogin("boss", "pw", false);
    // savepass 0 with autologin 1: the window must not fill anything in.
    ASSERT_TRUE(context().config().write("setup", "autologin", "1"));
    ASSERT_TRUE(context().config().write("setup", "savepass", "0"));
    shell().start();
    LoginWindow* window = shell().loginWindow();
    ASSERT_NE(window, nullptr);
    auto* login = window->findChild<QLineEdit*>("用户名编辑框");
    auto* password = window->findChild<QLineEdit*>("密码编辑框");
    auto* remember = window->findChild<QCheckBox*>("记住密码框");
    auto* autoLogin = window->findChild<QCheckBox*>("选择框2");
    EXPECT_EQ(login->text(), "") << "savepass 0: nothing filled";
    // The busy indicator shows only while a login is being checked.
    EXPECT_FALSE(window->findChild<QProgressBar*>("图片框6")->isVisible());

    // Typing the remembered login fills in the password and ticks both boxes; any other name
    // clears all three.
    login->setText("boss");
    EXPECT_TRUE(remember->isChecked());
    EXPECT_TRUE(autoLogin->isChecked());
    EXPECT_EQ(password->text(), "pw");
    login->setText("boss2");
    EXPECT_FALSE(remember->isChecked());
    EXPECT_FALSE(autoLogin->isChecked());
    EXPECT_EQ(password->text(), "");

    autoLogin->click();
    EXPECT_TRUE(remember->isChecked());
    remember->click();
    EXPECT_FALSE(autoLogin->isChecked());

    // Logging in without 记住密码 writes the flags and keeps the login name,
    // but the password of the older config.ini goes.
    login->setText("boss");
    // Typing boss ticked both boxes again; this click unticks 记住密码 and with it 自动登陆, so the login
    // goes ahead without remembering.
    remember->click();
    window->findChild<QPushButton*>("登陆按钮")->click();
    EXPECT_TRUE(context().currentOperator().loggedIn());
    EXPECT_EQ(setup("savepass"), "0");
    EXPECT_EQ(setup("autologin"), "0");
    EXPECT_EQ(context().sysutil().decrypt(setup("user")), "boss");
    EXPECT_EQ(setup("pass"), "");
}

TEST_F(LoginTest, TheLatestLoginNameIsOfferedAgainButNeverThePassword) {
    addOperator("clerk", "secret-pw", "店员", false);
    addOperator("老王", "另一个密码", "老王", false);
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; callers assert on the returned pointer.
    auto offered = [this] {
        restart();
        shell().start();
        LoginWindow* window = shell().loginWindow();
        EXPECT_NE(window, nullptr);
        return window;
    };
    // Raw file bytes, so the test can look for plain text anywhere in config.ini.
    auto fileText = [this] {
        QFile file(configPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };

    startAndLogIn("clerk", "secret-pw");
    ASSERT_TRUE(context().currentOperator().loggedIn());
    EXPECT_EQ(setup("savepass"), "0");
    LoginWindow* window = offered();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit*>("用户名编辑框")->text(), "clerk");
    EXPECT_EQ(window->findChild<QLineEdit*>("密码编辑框")->text(), "");
    EXPECT_FALSE(window->findChild<QCheckBox*>("记住密码框")->isChecked());
    // A latest login alone never asks for automatic login.
    EXPECT_FALSE(window->autoLoginRequested());
    EXPECT_FALSE(fileText().contains("secret-pw"));
    EXPECT_FALSE(fileText().contains("clerk")) << "kept enciphered like the remembered login";

    // The next login replaces it; a Chinese name comes back as typed.
    window->findChild<QLineEdit*>("用户名编辑框")->setText("老王");
    window->findChild<QLineEdit*>("密码编辑框")->setText("另一个密码");
    window->findChild<QPushButton*>("登陆按钮")->click();
    ASSERT_EQ(context().currentOperator().name, "老王");
    window = offered();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit*>("用户名编辑框")->text(), "老王");
    EXPECT_EQ(window->findChild<QLineEdit*>("密码编辑框")->text(), "");
}

TEST_F(LoginTest, AnUnreachableServerEndsTheProgramAfterOneMessage) {
    db::ServerParams closed = scratch_->params();
    closed.port = 9;
    // Overwrites the server keys from SetUp with the unreachable port.
    writeServerConfig(closed);
    rememberLogin("boss", "pw", true);
    shell().start();
    // Exactly one message, then the program ends, and the main window is never shown.
    ASSERT_EQ(prompts_.messages().size(), 1);
    EXPECT_EQ(prompts_.messages().first().text, "远程数据库连接失败！请检查网络连接！！");
    EXPECT_EQ(prompts_.messages().first().icon, services::MessageIcon::None);
    EXPECT_TRUE(shell().ended());
    EXPECT_EQ(endCodes_, QList<int>{0});
    settle();
    EXPECT_EQ(shell().loginWindow(), nullptr);
    EXPECT_FALSE(shell().mainWindow().isVisible());
}

TEST_F(LoginTest, BrokenConfigValuesNeverStopTheStart) {
    addOperator("boss", "pw", "老板", true);
    core::config::IniFile& ini = context().config();
    // Each setup key gets a value unfit for it, including a skin path that climbs out of the
    // program's directories and bytes that are not valid UTF-8.
    for (const auto& [key, value] : {std::pair{"style", "abc"},
                                     {"skin", "../../../../../../../../../../../../etc/passwd"},
                                     {"aero", "9x"},
                                     {"savepass", "yes"},
                                     {"autologin", "1"},
                                     {"user", "zz"},
                                     {"pass", "0"},
                                     {"neworder", "\xff\xfe"}}) {
        ASSERT_TRUE(ini.write("setup", key, value));
    }
    // The style sheet is compared before and after, to show that the skin value changed nothing.
    const QString sheetBefore = qApp->styleSheet();
    shell().start();
    // The named file is handed to the skin kit, which finds no skin in it:
    // nothing changes, nothing is said, the login window comes up.
    EXPECT_TRUE(prompts_.messages().isEmpty()) << prompts_.texts().join('\n').toStdString();
    EXPECT_EQ(qApp->styleSheet(), sheetBefore);
    ASSERT_NE(shell().loginWindow(), nullptr);
    EXPECT_TRUE(shell().loginWindow()->isVisible());
    // An unreadable neworder value leaves the new-order prompt off.
    EXPECT_FALSE(shell().mainWindow().action("新订单提示")->isChecked());

    // Server values that do not decipher: no server, one message, a clean end.
    restart();
    // Server values that are not ciphers decipher to nothing, so start-up gets no server.
    for (const char* key : {"IP", "user", "pass", "prot", "database"}) {
        ASSERT_TRUE(context().config().write("server", key, "not-a-cipher"));
    }
    shell().start();
    EXPECT_EQ(prompts_.lastText(), "远程数据库连接失败！请检查网络连接！！");
    EXPECT_TRUE(shell().ended());
    EXPECT_EQ(endCodes_, QList<int>{0});
}

TEST_F(LoginTest, ChangingTheOperatorCanBeCancelledAndOtherwiseReplacesTheOperator) {
    const QString bossId = addOperator("boss", "pw", "老板", true);
    const QString clerkId = addOperator("clerk", "pw2", "店员", false);
    startAndLogIn("boss", "pw");
    shell::MainWindow& main = shell().mainWindow();
    ASSERT_EQ(main.statusText(1), "当前用户：老板");

    // The handler is registered before the action opens the window modally; cancelling keeps the
    // current operator.
    whenModal<LoginWindow>([](LoginWindow* w) { w->findChild<QPushButton*>("取消按钮")->click(); });
    main.action("更换用户(&U)")->trigger();
    settle();
    EXPECT_FALSE(shell().ended());
    EXPECT_EQ(context().currentOperator().id, bossId);
    EXPECT_EQ(main.statusText(1), "当前用户：老板");
    EXPECT_TRUE(main.action("用户管理(&M)")->isVisible());

    whenModal<LoginWindow>([](LoginWindow* w) {
        w->findChild<QLineEdit*>("用户名编辑框")->setText("clerk");
        w->findChild<QLineEdit*>("密码编辑框")->setText("pw2");
        w->findChild<QPushButton*>("登陆按钮")->click();
    });
    main.action("更换用户(&U)")->trigger();
    settle();
    EXPECT_EQ(context().currentOperator().id, clerkId);
    EXPECT_EQ(main.statusText(1), "当前用户：店员");
    EXPECT_EQ(main.statusText(3), "所属部门：销售部");
    // The rights shown are those of the new operator: a clerk loses the administrator's actions.
    EXPECT_FALSE(main.action("用户管理(&M)")->isVisible());
    EXPECT_FALSE(main.action("常用物流管理")->isEnabled());
    EXPECT_FALSE(main.action("订单转正")->isVisible());
    EXPECT_EQ(userValue(bossId, "online"), "1") << "the previous operator stays online";
    EXPECT_EQ(userValue(clerkId, "online"), "1");

    // Back to the administrator: the rights follow the operator logged in now.
    whenModal<LoginWindow>([](LoginWindow* w) {
        w->findChild<QLineEdit*>("用户名编辑框")->setText("boss");
        w->findChild<QLineEdit*>("密码编辑框")->setText("pw");
        w->findChild<QPushButton*>("登陆按钮")->click();
    });
    main.action("更换用户(&U)")->trigger();
    settle();
    EXPECT_EQ(context().currentOperator().id, bossId);
    EXPECT_TRUE(main.action("用户管理(&M)")->isVisible());
    EXPECT_TRUE(main.action("常用物流管理")->isEnabled());
    EXPECT_TRUE(main.action("快递打印模板")->isEnabled());
    EXPECT_TRUE(main.action("订单转正")->isVisible());
    EXPECT_TRUE(main.action("删除/隐藏订单(&D)")->isVisible());
}

// "自动登陆" keeps a login token of this desk in config.ini, never the
// password: an older config.ini with the password logs in once and is then
// rewritten with a token, which logs in at the next start and is refused once
// it is revoked.
TEST_F(LoginTest, TheRememberedLoginIsATokenThatCanBeRevoked) {
    const auto fileText = [this] {
        QFile file(configPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // One "desk digest" text per token row of the operator, so a row list can be compared in one
    // expectation.
    const auto tokenRows = [this](const QString& id) {
        db::Query q = db_.run("select `desk`, `digest` from `login_token` where `uid` = ?", {id});
        QStringList rows;
        while (q.next()) {
            rows << q.text("desk") + ' ' + q.text("digest");
        }
        return rows;
    };
    // revoke runs after the token has logged in once; messages are the prompts expected at the
    // next start.
    struct Revocation {
        const char* name;
        std::function<void(const QString& id)> revoke;
        QStringList messages;  // at the next start
    };
    const Revocation revocations[] = {
        {"a new password",
         [this](const QString& id) {
             db::OperatorRepository operators(db_);
             ASSERT_TRUE(operators.change(id, {"boss", "老板", "综合部", 1}, db::passwordDigest("new-pw")));
         },
         {"此电脑记住的登陆已失效，请输入登陆密码！"}},
        {"the operator deleted",
         [this](const QString& id) { ASSERT_TRUE(db::OperatorRepository(db_).remove(id)); },
         {"您输入的用户名不存在，请重新输入！"}},
        {"忘记此电脑",
         [this](const QString&) {
             // This revocation works through the window: it logs in by token, opens 更换用户, clicks
             // 忘记此电脑 and cancels, so the operator stays logged in while the flags and the token
             // are cleared.
             restart();
             shell().start();
             ASSERT_EQ(prompts_.texts(), QStringList()) << "logged in by the token";
             whenModal<LoginWindow>([this](LoginWindow* w) {
                 w->findChild<QPushButton*>("忘记此电脑按钮")->click();
                 EXPECT_EQ(w->findChild<QLineEdit*>("密码编辑框")->text(), "");
                 EXPECT_FALSE(w->findChild<QCheckBox*>("选择框2")->isChecked());
                 w->findChild<QPushButton*>("取消按钮")->click();
             });
             shell().mainWindow().action("更换用户(&U)")->trigger();
             settle();
             EXPECT_EQ(prompts_.texts(), QStringList{"此电脑已不再记住登陆信息。"});
             EXPECT_EQ(setup("savepass"), "0");
             EXPECT_EQ(setup("autologin"), "0");
             EXPECT_EQ(setup("token"), "");
         },
         {}},
    };
    for (const Revocation& r : revocations) {
        SCOPED_TRACE(r.name);
        // Users are emptied each round, so every round starts with a new operator id and no token
        // rows.
        db_.run("delete from `user`");
        const QString id = addOperator("boss", "pw", "老板", true);
        restart();
        // An older config.ini: the password, enciphered, and no token.
        rememberLogin("boss", "pw", true);
        // An empty token plays an older config.ini that remembered only the password.
        ASSERT_TRUE(context().config().write("setup", "token", ""));
        shell().start();
        ASSERT_EQ(context().currentOperator().id, id) << prompts_.texts().join('\n').toStdString();
        EXPECT_EQ(setup("pass"), "") << "the password is gone from config.ini";
        const QString token = context().sysutil().decrypt(setup("token"));
        EXPECT_EQ(token.size(), 64);
        const QString desk = setup("desk");
        // Exactly one row for this desk, and its digest matches the token in config.ini.
        EXPECT_EQ(tokenRows(id), QStringList{desk + ' ' + db::loginTokenDigest(token)});
        EXPECT_FALSE(fileText().contains(token.toLatin1())) << "the token is enciphered too";

        // The next start logs in with the token (and replaces it).
        restart();
        shell().start();
        EXPECT_EQ(prompts_.texts(), QStringList());
        ASSERT_EQ(context().currentOperator().id, id);
        const QString next = context().sysutil().decrypt(setup("token"));
        // Each login by token replaces the token, and its row with it.
        EXPECT_NE(next, token);
        EXPECT_EQ(tokenRows(id), QStringList{desk + ' ' + db::loginTokenDigest(next)});

        r.revoke(id);
        EXPECT_EQ(tokenRows(id), QStringList()) << "revoked in the database";
        restart();
        shell().start();
        // After revocation the start shows the expected prompts and stops at the login window with
        // nobody logged in.
        EXPECT_EQ(prompts_.texts(), r.messages);
        EXPECT_FALSE(context().currentOperator().loggedIn());
        ASSERT_NE(shell().loginWindow(), nullptr);
        EXPECT_TRUE(shell().loginWindow()->isVisible());
        // A deleted operator gets the not-found message, so the password box is checked only in
        // the other rounds.
        if (!r.messages.value(0).startsWith("您输入的用户名")) {
            EXPECT_EQ(shell().loginWindow()->findChild<QLineEdit*>("密码编辑框")->text(), "")
                << "the password is asked for";
        }
    }
}

}  // namespace
}  // namespace quorvane::testing
