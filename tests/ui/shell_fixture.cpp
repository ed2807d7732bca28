/*
 * Builds the real shell for UI tests on per-test state. SetUp points the user configuration folder
 * into the test's temporary directory, creates the scratch database schema and opens the fixture's
 * own connection to it. makeShell builds the program context and shell once, and the config
 * helpers call it first so they can write into that context's config.ini, encrypting values with
 * its sysutil library. startAndLogIn drives the login window through its widgets' object names,
 * and settle flushes queued events and deferred deletions. TearDown clears the library's cipher
 * key and destroys the shell before the context it was built on, then closes the connection.
 */
#include "shell_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "core/session/login_text.h"
#include "db/password_digest.h"
#include "shell/login_window.h"
#include "support/test_environment.h"

namespace quorvane::testing {

void ShellFixture::SetUp() {
    // Every path below is inside this directory, so the test stops here if it could not be
    // created.
    ASSERT_TRUE(dir_.isValid());
    // XDG_CONFIG_HOME stays pointed at the temporary directory until TearDown resets this guard,
    // after the shell and context that could read it are gone.
    configHome_ =
        std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config-home")));
    scratch_ = std::make_unique<ScratchDatabase>("shell");
    scratch_->createSchema();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
    // connection.
    ASSERT_TRUE(scratch_->connect(db_)) << db_.lastError().toStdString();
}

void ShellFixture::TearDown() {
    // The shop key belongs to the loaded library, which the next test of this
    // program shares: it starts without one.
    core::library::ModuleLibrary sysutilModule(binDir(), QStringLiteral("sysutil.so"));
    core::library::SysutilLibrary(sysutilModule).setCipherKey(QString());
    // The shell was built from *context_, so it is destroyed first.
    shell_.reset();
    context_.reset();
    // Runs the deletions the shell's objects queued while being torn down, before the connection
    // they may use is closed.
    settle();
    db_.close();
    configHome_.reset();
}

void ShellFixture::makeShell() {
    // Later calls reuse the first shell, so programFolder_ and prompts_ only take effect if set
    // before the first call.
    if (shell_) {
        return;
    }
    context_ = std::make_unique<AppContext>(programFolder_.isEmpty() ? binDir() : programFolder_,
                                            configPath(), prompts_);
    // Each exit code the shell reports is appended to endCodes_ for tests to check.
    shell_ = std::make_unique<shell::Shell>(*context_, [this](int code) { endCodes_ << code; });
}

void ShellFixture::writeServerConfig(const db::ServerParams& params) {
    // The context must exist first: values are encrypted with its sysutil library and written into
    // its config.ini.
    makeShell();
    core::library::SysutilLibrary& sysutil = context_->sysutil();
    core::config::IniFile& ini = context_->config();
    ASSERT_TRUE(ini.write("server", "IP", sysutil.encryption(params.host)));
    ASSERT_TRUE(ini.write("server", "user", sysutil.encryption(params.user)));
    ASSERT_TRUE(ini.write("server", "pass", sysutil.encryption(params.password)));
    // The port goes in as decimal text, encrypted like the other fields.
    ASSERT_TRUE(ini.write("server", "prot", sysutil.encryption(QString::number(params.port))));
    ASSERT_TRUE(ini.write("server", "database", sysutil.encryption(params.database)));
}

void ShellFixture::storeSystemRow() {
    db::Query q = db_.run(
        "insert into `setup` (`projet`, `value`) values ('system', "
        "'1|0|0|||类别|尺码|颜色|很好的买家哦，感谢您的光临！|请设置公司名称||请设置公司网址')");
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
}

void ShellFixture::rememberLogin(const QString& login, const QString& password, bool autoLogin) {
    makeShell();
    core::library::SysutilLibrary& sysutil = context_->sysutil();
    core::config::IniFile& ini = context_->config();
    ASSERT_TRUE(ini.write("setup", "savepass", "1"));
    ASSERT_TRUE(ini.write("setup", "autologin", autoLogin ? "1" : "0"));
    ASSERT_TRUE(ini.write("setup", "user", sysutil.encryption(login)));
    ASSERT_TRUE(ini.write("setup", "pass", sysutil.encryption(password)));
}

QString ShellFixture::addOperator(const QString& login, const QString& password, const QString& name,
                                  bool admin, const QString& config) {
    // The login is stored in the form storedLogin gives and the password as its digest; admin
    // picks both the department text and the 1/0 admin flag.
    db::Query user = db_.run(
        "insert into `user` (`loginid`, `pass`, `name`, `online`, `bumen`, `admin`) values (?, ?, ?, '0', ?, "
        "?)",
        {core::session::storedLogin(login), db::passwordDigest(password), name, admin ? "综合部" : "销售部",
         admin ? 1 : 0});
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void; the
    // config row is still attempted after a failed insert.
    EXPECT_TRUE(user.ok()) << user.error().toStdString();
    // The id the insert reports keys the config row and is what callers later pass to userValue.
    const QString id = user.lastInsertId().toString();
    db::Query row = db_.run("insert into `config` (`uid`, `value`) values (?, ?)", {id, config});
    EXPECT_TRUE(row.ok()) << row.error().toStdString();
    return id;
}

QString ShellFixture::userValue(const QString& id, const QString& column) {
    db::Query q = db_.run("select * from `user` where `id` = ?", {id});
    // A missing row gives the text "(no row)" rather than an empty string, so a deleted operator
    // can be told from an empty column.
    return q.next() ? q.text(column) : QStringLiteral("(no row)");
}

void ShellFixture::startAndLogIn(const QString& login, const QString& password) {
    makeShell();
    shell_->start();
    shell::LoginWindow* window = shell_->loginWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    window->findChild<QLineEdit*>("用户名编辑框")->setText(login);
    window->findChild<QLineEdit*>("密码编辑框")->setText(password);
    window->findChild<QPushButton*>("登陆按钮")->click();
    // Lets the work the login click queued, including deferred deletions, run before the test
    // inspects the result.
    settle();
}

void ShellFixture::settle() {
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deleteLater requests outside an event loop, so
    // DeferredDelete events are sent explicitly; the second pass handles whatever those deletions
    // posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace quorvane::testing
