/*
 * Collects the server and administrator details and turns OK into either a full initialisation or
 * a connection-only setup. confirm asks prepare which path the database calls for, then runs
 * initialise or configureOnly. Both of those can tick the configure-only box and run confirm
 * again, and confirmDepth_ bounds that recursion. A full run adds the administrator, creates or
 * keeps the shop key and writes the server keys, the remembered login and three setup defaults. A
 * configure-only run takes an optional join code and writes the server keys. outcome_ records
 * which path finished, for the caller once the dialog closes.
 */
#include "shell/first_run_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/security/shop_key.h"
#include "core/session/login_text.h"
#include "db/database_setup.h"
#include "db/operator_repository.h"
#include "services/remembered_login.h"
#include "shell/server_settings.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shell {
namespace {

// Section of config.ini that holds the setup flags writeSetup writes, such as savepass, autologin,
// style, skin and aero.
const QString kSetup = QStringLiteral("setup");

// Creates a named edit owned by parent; with masked set it echoes as a password.
QLineEdit* lineEdit(const char* name, QWidget* parent, bool masked = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

// Turns a tick state into the "1" or "0" text that the setup keys hold.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

FirstRunWindow::FirstRunWindow(AppContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("初始化窗口"));
    setWindowTitle(QString());
    setModal(true);

    auto* serverGroup = new QGroupBox(QStringLiteral("数据库服务器初始设置"), this);
    serverGroup->setObjectName(QStringLiteral("分组框1"));
    host_ = lineEdit("编辑框1", serverGroup);
    dbUser_ = lineEdit("编辑框3", serverGroup);
    dbPassword_ = lineEdit("编辑框4", serverGroup, true);
    port_ = lineEdit("编辑框8", serverGroup);
    dbName_ = lineEdit("编辑框2", serverGroup);
    auto* serverForm = new QFormLayout(serverGroup);
    serverForm->addRow(QStringLiteral("数据库服务器："), host_);
    serverForm->addRow(QStringLiteral("数据库用户名："), dbUser_);
    serverForm->addRow(QStringLiteral("数据库密码："), dbPassword_);
    serverForm->addRow(QStringLiteral("数据库端口："), port_);
    serverForm->addRow(QStringLiteral("数据库名称："), dbName_);

    configureOnly_ = new QCheckBox(QStringLiteral("只配置服务器"), this);
    configureOnly_->setObjectName(QStringLiteral("选择框3"));
    joinCode_ = lineEdit("加入码框", this);
    joinCode_->setPlaceholderText(QStringLiteral("Q000-0000-..."));
    // The join code is only read on a configure-only run, so it starts disabled and
    // configureOnlyToggled enables it together with the box.
    joinCode_->setEnabled(false);
    auto* joinRow = new QFormLayout;
    joinRow->addRow(QStringLiteral("加入码："), joinCode_);

    adminGroup_ = new QGroupBox(QStringLiteral("管理员用户初始设置"), this);
    adminGroup_->setObjectName(QStringLiteral("分组框2"));
    adminLogin_ = lineEdit("编辑框5", adminGroup_);
    adminPassword_ = lineEdit("编辑框6", adminGroup_, true);
    adminName_ = lineEdit("编辑框7", adminGroup_);
    rememberPassword_ = new QCheckBox(QStringLiteral("记住密码"), adminGroup_);
    rememberPassword_->setObjectName(QStringLiteral("选择框1"));
    autoLogin_ = new QCheckBox(QStringLiteral("自动登陆"), adminGroup_);
    autoLogin_->setObjectName(QStringLiteral("选择框2"));
    auto* adminForm = new QFormLayout(adminGroup_);
    adminForm->addRow(QStringLiteral("管理员帐号："), adminLogin_);
    adminForm->addRow(QStringLiteral("管理员密码："), adminPassword_);
    adminForm->addRow(QStringLiteral("管理员姓名："), adminName_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(rememberPassword_);
    checks->addWidget(autoLogin_);
    checks->addStretch();
    adminForm->addRow(checks);

    okButton_ = new QPushButton(QStringLiteral("确定(&O)"), this);
    okButton_->setObjectName(QStringLiteral("确定初始化按钮"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("按钮2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serverGroup);
    layout->addWidget(configureOnly_);
    layout->addLayout(joinRow);
    layout->addWidget(adminGroup_);
    layout->addLayout(buttons);
    ui::fixSizeToContents(this, QSize(340, 0));

    // The local server that the run command offers.
    host_->setText(qEnvironmentVariable("QUORVANE_DEFAULT_DB_HOST"));
    port_->setText(qEnvironmentVariable("QUORVANE_DEFAULT_DB_PORT"));
    dbUser_->setText(qEnvironmentVariable("QUORVANE_DEFAULT_DB_USER"));
    dbPassword_->setText(qEnvironmentVariable("QUORVANE_DEFAULT_DB_PASSWORD"));
    dbName_->setText(qEnvironmentVariable("QUORVANE_DEFAULT_DB_NAME"));
    (host_->text().isEmpty() ? host_ : adminLogin_)->setFocus();

    connect(configureOnly_, &QCheckBox::toggled, this, &FirstRunWindow::configureOnlyToggled);
    // The rules follow the user's clicks; changes made here do not chain.
    connect(rememberPassword_, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked) {
            autoLogin_->setChecked(false);
        }
    });
    // Any click on auto login ticks remember password, whether auto login was ticked or unticked,
    // so a click never leaves auto login on without remember.
    connect(autoLogin_, &QCheckBox::clicked, this, [this](bool) { rememberPassword_->setChecked(true); });
    connect(okButton_, &QPushButton::clicked, this, &FirstRunWindow::confirm);
    // Cancelled is set before rejecting, so the caller can tell this button apart from closing the
    // window, which leaves Closed.
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Cancelled;
        reject();
    });
}

void FirstRunWindow::configureOnlyToggled(bool ticked) {
    // The group box and each of its children are switched together; while the box is ticked none
    // of the administrator fields can be edited.
    for (QWidget* w : std::initializer_list<QWidget*>{adminGroup_, adminLogin_, adminPassword_, adminName_,
                                                      rememberPassword_, autoLogin_}) {
        w->setEnabled(!ticked);
    }
    joinCode_->setEnabled(ticked);
}

void FirstRunWindow::confirm() {
    // Running the button again (after ticking "只配置服务器") happens at most
    // once more; the second run always takes the configure-only path.
    if (confirmDepth_ > 2) {
        return;
    }
    ++confirmDepth_;
    switch (prepare()) {
        case Preparation::Fresh:
            initialise();
            break;
        case Preparation::AlreadySetUp:
            configureOnly();
            break;
        case Preparation::Stop:
            break;
    }
    // Lowered again on every path out of the switch, so the next click starts at depth 0.
    --confirmDepth_;
}

FirstRunWindow::Preparation FirstRunWindow::prepare() {
    // The database name is left empty here because prepareDatabase gets it as a separate argument.
    db::ServerParams server{
        host_->text(), dbUser_->text(), dbPassword_->text(), portNumber(port_->text()), {}};
    const db::PrepareResult result =
        db::prepareDatabase(server, dbName_->text(), configureOnly_->isChecked());
    switch (result.outcome) {
        case db::PrepareOutcome::ConnectFailed:
            context_.prompts().error(
                QStringLiteral("远程数据库连接失败！请检查数据库信息是否正确或者网络是否已连接！！"), true);
            // Initialisation then runs its own checks and, unable to connect, stops.
            return Preparation::Fresh;
        case db::PrepareOutcome::DatabaseMissing:
            context_.prompts().warning(QStringLiteral("系统必须初始化，请输入登陆用户和密码等初始信息"),
                                       true);
            // Unticking re-enables the administrator fields through configureOnlyToggled, so they
            // can be filled in.
            configureOnly_->setChecked(false);
            adminLogin_->setFocus();
            // The administrator is typed first; nothing more happens now.
            return Preparation::Stop;
        case db::PrepareOutcome::Fresh:
            return Preparation::Fresh;
        // An already prepared database goes on to the operator check below.
        case db::PrepareOutcome::AlreadySetUp:
            break;
    }
    // Tables that exist without any operator (an earlier initialisation that
    // stopped before its administrator was added) still need the first
    // administrator: nobody could log in otherwise.
    if (!configureOnly_->isChecked()) {
        server.database = dbName_->text();
        // A second connection, this time to the named database, to find out whether any operator
        // exists.
        db::Database db;
        if (db.open(server)) {
            const std::optional<bool> anyOperator = db::OperatorRepository(db).anyOperator();
            // An unreadable answer (nullopt) counts like existing operators, so only a confirmed
            // empty table leads to initialisation.
            if (anyOperator && !*anyOperator) {
                return Preparation::Fresh;
            }
        }
    }
    // Reached when the box is ticked, when operators exist, and when the named database cannot be
    // opened or read.
    return Preparation::AlreadySetUp;
}

// The port and the database password may stay empty; the host, the database name and the user may
// not.
bool FirstRunWindow::serverFieldsComplete() const {
    return !host_->text().isEmpty() && !dbName_->text().isEmpty() && !dbUser_->text().isEmpty();
}

void FirstRunWindow::initialise() {
    if (!serverFieldsComplete()) {
        context_.prompts().warning(QStringLiteral("请完整输入服务器相关信息！"), true);
        return;
    }
    // The server is named in full: what is missing is the administrator.
    if (adminLogin_->text().isEmpty() || adminPassword_->text().isEmpty() || adminName_->text().isEmpty()) {
        context_.prompts().warning(QStringLiteral("请完整输入管理员帐号、密码和姓名！"), true);
        return;
    }
    // The user columns hold 50 bytes of login and 50 characters of name in GBK.
    if (!core::session::isStorableLogin(adminLogin_->text())) {
        context_.prompts().warning(
            QStringLiteral("管理员帐号不能超过50个字节，且只能使用中文、字母、数字和符号！"), true);
        adminLogin_->setFocus();
        return;
    }
    if (!core::session::isStorableOperatorName(adminName_->text())) {
        context_.prompts().warning(
            QStringLiteral("管理员姓名不能超过50个字，且只能使用中文、字母、数字和符号！"), true);
        adminName_->setFocus();
        return;
    }

    const db::ServerParams server{host_->text(), dbUser_->text(), dbPassword_->text(),
                                  portNumber(port_->text()), dbName_->text()};
    const db::NewOperator administrator{core::session::storedLogin(adminLogin_->text()),
                                        adminPassword_->text(), adminName_->text()};
    const db::InitialiseResult result = db::initialiseDatabase(server, administrator);
    switch (result.outcome) {
        // Nothing is shown here for a failed connection; the window stays open for new values.
        case db::InitialiseOutcome::ConnectFailed:
            return;
        // The login is already in the database: the run ticks the box and writes only the
        // connection values, as for a joining computer.
        case db::InitialiseOutcome::LoginExists:
            configureOnly_->setChecked(true);
            configureOnly();
            return;
        case db::InitialiseOutcome::InsertFailed:
            // Nothing was added: the connection values are still written.
            configureOnly_->setChecked(true);
            confirm();
            return;
        case db::InitialiseOutcome::Initialised:
            break;
    }
    // The shop key is settled first, so a key failure stops the run before any server key or setup
    // default is written.
    if (!createShopKey()) {
        return;
    }
    // The && chain stops at the first write that fails. The style, skin and aero defaults are
    // written only on a full initialisation.
    const bool written = writeServerKeys() && writeRememberedLogin() && writeSetup("style", "0") &&
                         writeSetup("skin", "1") && writeSetup("aero", "1");
    if (!written) {
        reportConfigWriteFailure();
        return;
    }
    context_.prompts().information(QStringLiteral("程序初始化成功，程序即将启动，欢迎您的使用！"), true);
    outcome_ = Outcome::Initialised;
    accept();
}

void FirstRunWindow::configureOnly() {
    // With the box unticked this came from prepare's AlreadySetUp path. If the typed administrator
    // login already exists in the database, the run ticks the box and starts over through confirm;
    // otherwise it carries on unticked and also writes the remembered login below.
    if (!configureOnly_->isChecked()) {
        db::Database db;
        if (db.open({host_->text(), dbUser_->text(), dbPassword_->text(), portNumber(port_->text()),
                     dbName_->text()}) &&
            db::loginExists(db, core::session::storedLogin(adminLogin_->text()))) {
            // Closed before the nested run so this connection is not held through it.
            db.close();
            configureOnly_->setChecked(true);
            confirm();
            return;
        }
    }
    if (!serverFieldsComplete()) {
        context_.prompts().warning(QStringLiteral("请完整输入服务器相关信息！"), true);
        return;
    }
    // The join code is read before any server key is written, so an unreadable code leaves the
    // server keys unwritten.
    if (!takeJoinCode()) {
        return;
    }
    bool written = writeServerKeys();
    // The remembered-login flags are written only on the unticked path, where the administrator
    // fields could be edited.
    if (written && !configureOnly_->isChecked()) {
        written = writeRememberedLogin();
    }
    if (!written) {
        reportConfigWriteFailure();
        return;
    }
    context_.prompts().information(QStringLiteral("写配置项成功，请重新运行程序，感谢您使用本程序！"), true);
    outcome_ = Outcome::Configured;
    accept();
}

bool FirstRunWindow::writeServerKeys() {
    // The port goes in as the typed text here, unlike the ServerParams built elsewhere, which pass
    // it through portNumber.
    return writeServerSettings(context_.config(), context_.sysutil(), host_->text(), dbName_->text(),
                               dbUser_->text(), dbPassword_->text(), port_->text());
}

bool FirstRunWindow::createShopKey() {
    // A key this user already has stays: values enciphered with it would
    // otherwise be lost.
    if (const std::optional<QByteArray> existing = core::security::readShopKey()) {
        return keepShopKey(*existing);
    }
    const QByteArray key = core::security::newShopKey();
    // writeShopKey returns an empty text on success and a problem text otherwise; only the key
    // path is shown to the user, not the problem text.
    const QString problem = core::security::writeShopKey(key);
    if (!problem.isEmpty()) {
        context_.prompts().error(
            QStringLiteral("店铺密钥文件写入失败，请检查文件夹的写入权限：") + core::security::shopKeyPath(),
            true);
        return false;
    }
    return keepShopKey(key);
}

bool FirstRunWindow::takeJoinCode() {
    // Without a code the desk keeps the key it has (none: the built-in key of
    // installations from before the shop keys).
    if (joinCode_->text().trimmed().isEmpty()) {
        return true;
    }
    // The reading's own problem text is shown, and focus goes back to the code field for another
    // try.
    const core::security::JoinCodeReading reading = core::security::readJoinCode(joinCode_->text());
    if (!reading.ok()) {
        context_.prompts().warning(reading.problem, true);
        joinCode_->setFocus();
        return false;
    }
    // The key from the code replaces the stored key file before it is handed to the cipher
    // component.
    if (!core::security::writeShopKey(reading.key).isEmpty()) {
        context_.prompts().error(
            QStringLiteral("店铺密钥文件写入失败，请检查文件夹的写入权限：") + core::security::shopKeyPath(),
            true);
        return false;
    }
    return keepShopKey(reading.key);
}

// The cipher component gets the key as text from shopKeyText. A failure here stops both paths,
// even after the key file was written.
bool FirstRunWindow::keepShopKey(const QByteArray& key) {
    if (!context_.sysutil().setCipherKey(core::security::shopKeyText(key))) {
        context_.prompts().error(QStringLiteral("加密组件不可用，无法使用店铺密钥！"), true);
        return false;
    }
    return true;
}

bool FirstRunWindow::writeRememberedLogin() {
    const bool remember = rememberPassword_->isChecked();
    // Both flags are written whatever the ticks are, so unticking clears an earlier savepass or
    // autologin.
    if (!writeSetup("savepass", flag(remember)) || !writeSetup("autologin", flag(autoLogin_->isChecked()))) {
        return false;
    }
    if (!remember) {
        return true;
    }
    // The login name and a login token of this desk, never the password.
    if (context_.sysutil().encryption(adminLogin_->text()).isEmpty()) {
        // An empty enciphered login counts as a failed write.
        return false;
    }
    const db::ServerParams server{host_->text(), dbUser_->text(), dbPassword_->text(),
                                  portNumber(port_->text()), dbName_->text()};
    // rememberNewLogin gets the login and the typed password together with the new database's
    // parameters; its result is the result of the whole write.
    return services::rememberNewLogin(server, context_.config(), context_.sysutil(), adminLogin_->text(),
                                      adminPassword_->text());
}

bool FirstRunWindow::writeSetup(const QString& key, const QString& value) {
    // Every setup key goes to the one kSetup section; returns whether the config write succeeded.
    return context_.config().write(kSetup, key, value);
}

void FirstRunWindow::reportConfigWriteFailure() {
    context_.prompts().error(
        QStringLiteral("配置文件写入失败，请检查文件夹的写入权限：") + context_.config().path(), true);
}

}  // namespace quorvane::shell
