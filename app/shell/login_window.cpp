#include "shell/login_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/login_text.h"
#include "core/settings/settings_text.h"
#include "core/text/gbk_text.h"
#include "db/password_digest.h"
#include "db/session_repository.h"
#include "services/remembered_login.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::shell {
namespace {

const QString kSetup = QStringLiteral("setup");
const QString kLoginCaption = QStringLiteral("确定登陆");
// The login name of the latest successful login, enciphered like the
// remembered login; offered again at the next start.
const QString kLastLogin = QStringLiteral("lastlogin");
// What the password box shows while the remembered login token stands for
// the password (masked like any password).
const QString kTokenStandIn = QStringLiteral("********");
// Widths of the user columns the login record writes.
constexpr int kIpLength = 50;
constexpr int kAddressLength = 255;

QPixmap bannerPicture(int width, int height) {
    QPixmap picture(width, height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    gradient.setColorAt(1, QColor(0x4A, 0x90, 0xD9));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(16, 0, width - 32, height * 2 / 3), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Quorvane"));
    font.setPixelSize(13);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(18, height * 2 / 3, width - 36, height / 3), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("网店订单管理系统"));
    return picture;
}

// An empty text rather than a null one, which would be stored as NULL.
QString orEmpty(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The address the lookup returned, as the ip column (50 latin1 characters) can hold it.
QString storableIp(const QString& ip) {
    const QString trimmed = ip.trimmed();
    return orEmpty(core::text::isAscii(trimmed) ? trimmed.left(kIpLength) : QString());
}

}  // namespace

LoginWindow::LoginWindow(AppContext& context, Shell& shell, QWidget* parent)
    : QDialog(parent), context_(context), shell_(shell) {
    setObjectName(QStringLiteral("登陆窗口"));
    setWindowTitle(QStringLiteral("系统登陆"));

    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("图片框2"));
    banner_->setPixmap(bannerPicture(320, 64));
    login_ = new QLineEdit(this);
    login_->setObjectName(QStringLiteral("用户名编辑框"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("密码编辑框"));
    password_->setEchoMode(QLineEdit::Password);
    rememberPassword_ = new QCheckBox(QStringLiteral("记住密码"), this);
    rememberPassword_->setObjectName(QStringLiteral("记住密码框"));
    autoLogin_ = new QCheckBox(QStringLiteral("自动登陆"), this);
    autoLogin_->setObjectName(QStringLiteral("选择框2"));
    loginButton_ = new QPushButton(kLoginCaption, this);
    loginButton_->setObjectName(QStringLiteral("登陆按钮"));
    loginButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("取消登陆"), this);
    cancelButton_->setObjectName(QStringLiteral("取消按钮"));
    forgetButton_ = new QPushButton(QStringLiteral("忘记此电脑"), this);
    forgetButton_->setObjectName(QStringLiteral("忘记此电脑按钮"));
    forgetButton_->setAutoDefault(false);
    forgetButton_->setToolTip(QStringLiteral("不再在此电脑上记住登陆，自动登陆也随之取消"));
    // A small moving indicator while the login is checked.
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("图片框6"));
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(60, 10);
    busy_->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用 户 名："), login_);
    form->addRow(QStringLiteral("登陆密码："), password_);
    auto* checks = new QHBoxLayout;
    checks->addWidget(rememberPassword_);
    checks->addWidget(autoLogin_);
    checks->addStretch();
    checks->addWidget(busy_);
    form->addRow(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(forgetButton_);
    buttons->addStretch();
    buttons->addWidget(loginButton_);
    buttons->addWidget(cancelButton_);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 10, 16, 12);
    body->addLayout(form);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner_);
    layout->addLayout(body);
    ui::fixSizeToContents(this, QSize(320, 0));

    // The remembered login, deciphered once: the login name and its token,
    // or the password of an older config.ini.
    const services::RememberedLogin remembered =
        services::readRememberedLogin(context_.config(), context_.sysutil());
    rememberedLogin_ = remembered.login;
    rememberedToken_ = remembered.token;
    rememberedPassword_ = remembered.password;

    // The rules follow the user's clicks; changes made here do not chain.
    connect(autoLogin_, &QCheckBox::clicked, this, [this](bool) { rememberPassword_->setChecked(true); });
    connect(rememberPassword_, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked) {
            autoLogin_->setChecked(false);
        }
    });
    connect(login_, &QLineEdit::textChanged, this, &LoginWindow::loginTextChanged);
    connect(password_, &QLineEdit::textEdited, this, [this] { tokenInBox_ = false; });
    connect(loginButton_, &QPushButton::clicked, this, [this] { login(); });
    connect(cancelButton_, &QPushButton::clicked, this, &LoginWindow::cancel);
    connect(forgetButton_, &QPushButton::clicked, this, &LoginWindow::forgetThisComputer);
}

void LoginWindow::fillRememberedPassword() {
    if (!rememberedToken_.isEmpty()) {
        password_->setText(kTokenStandIn);
        tokenInBox_ = true;
    } else {
        password_->setText(rememberedPassword_);
        tokenInBox_ = false;
    }
}

bool LoginWindow::usingToken() const {
    return tokenInBox_ && !rememberedToken_.isEmpty() && password_->text() == kTokenStandIn;
}

void LoginWindow::fillRemembered() {
    core::config::IniFile& config = context_.config();
    if (config.read(kSetup, QStringLiteral("savepass"), QStringLiteral("0")) != QLatin1String("1")) {
        // Without a remembered password the last login name is still offered,
        // and the password box waits for the password.
        const QString lastLogin = context_.sysutil().decrypt(config.read(kSetup, kLastLogin));
        if (!lastLogin.isEmpty()) {
            login_->setText(lastLogin);
            password_->setFocus();
        }
        return;
    }
    rememberPassword_->setChecked(true);
    login_->setText(rememberedLogin_);
    fillRememberedPassword();
    login_->selectAll();
    if (config.read(kSetup, QStringLiteral("autologin"), QStringLiteral("0")) == QLatin1String("1")) {
        autoLogin_->setChecked(true);
        // Without a token or an old password there is nothing to log in with:
        // the window waits for the password.
        autoLoginRequested_ = !password_->text().isEmpty();
    }
}

void LoginWindow::loginTextChanged(const QString& text) {
    if (text != rememberedLogin_) {
        rememberPassword_->setChecked(false);
        autoLogin_->setChecked(false);
        password_->clear();
        return;
    }
    rememberPassword_->setChecked(true);
    if (context_.config().read(kSetup, QStringLiteral("autologin"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        autoLogin_->setChecked(true);
    }
    fillRememberedPassword();
}

void LoginWindow::closeEvent(QCloseEvent* event) {
    if (verifying_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LoginWindow::reject() {
    if (!verifying_) {
        QDialog::reject();
    }
}

void LoginWindow::endAttempt() {
    verifying_ = false;
    cancelButton_->setEnabled(true);
    busy_->hide();
    loginButton_->setText(kLoginCaption);
    loginButton_->setEnabled(true);
}

bool LoginWindow::login() {
    services::Prompts& prompts = context_.prompts();
    const QString loginText = login_->text();
    const QString passwordText = password_->text();
    if (loginText.isEmpty()) {
        prompts.information(QStringLiteral("您未输入用户名！"));
        login_->setFocus();
        return false;
    }
    if (passwordText.isEmpty()) {
        prompts.information(QStringLiteral("您未输入登陆密码！"));
        password_->setFocus();
        return false;
    }
    busy_->show();
    loginButton_->setText(QStringLiteral("正在验证"));
    loginButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    verifying_ = true;

    db::SessionRepository repository(context_.db());
    const std::optional<QList<db::LoginRow>> users =
        repository.loginRows(core::session::storedLogin(loginText));
    if (!users) {
        prompts.plain(QStringLiteral("读数据库记录失败！程序自动关闭！！"));
        verifying_ = false;
        shell_.endProgram(0);
        return false;
    }
    // The column's collation matches more than the typed login for some
    // Chinese logins: the first row that is exactly this login counts.
    const db::LoginRow* user = nullptr;
    for (const db::LoginRow& row : *users) {
        if (core::session::sameLogin(loginText, row.storedLogin)) {
            user = &row;
            break;
        }
    }
    if (user == nullptr) {
        prompts.error(QStringLiteral("您输入的用户名不存在，请重新输入！"));
        login_->setFocus();
        endAttempt();
        return false;
    }
    const bool byToken = usingToken();
    const db::PasswordCheck check =
        byToken ? (services::tokenLogsIn(context_.db(), context_.config(), user->id, rememberedToken_)
                       ? db::PasswordCheck::Match
                       : db::PasswordCheck::Mismatch)
                : db::checkPassword(passwordText, user->passwordDigest);
    if (check == db::PasswordCheck::Mismatch) {
        if (byToken) {
            // The token was revoked (a new password, "忘记此电脑" on this
            // desk) or belongs to another operator: the password is asked for.
            prompts.error(QStringLiteral("此电脑记住的登陆已失效，请输入登陆密码！"));
            rememberedToken_.clear();
            tokenInBox_ = false;
            password_->clear();
        } else {
            prompts.error(QStringLiteral("您输入的登陆密码有误！"));
        }
        password_->setFocus();
        endAttempt();
        return false;
    }
    core::session::CurrentOperator signedIn;
    signedIn.name = user->name;
    signedIn.admin = user->admin;
    signedIn.id = user->id;
    signedIn.department = user->department;
    if (check == db::PasswordCheck::MatchOutdated) {
        // An old MD5 digest: replaced by a current one now that the password is known.
        const QString digest = db::passwordDigest(passwordText);
        if (!digest.isEmpty()) {
            repository.upgradePassword(signedIn.id, digest);
        }
    }

    core::config::IniFile& config = context_.config();
    config.write(kSetup, kLastLogin, context_.sysutil().encryption(loginText));
    const bool remember = rememberPassword_->isChecked();
    config.write(kSetup, QStringLiteral("savepass"), remember ? QStringLiteral("1") : QStringLiteral("0"));
    config.write(kSetup, QStringLiteral("autologin"),
                 autoLogin_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (remember) {
        // A fresh token of this desk in place of the password.
        services::rememberLogin(context_.db(), config, context_.sysutil(), signedIn.id, loginText);
    } else {
        // The password of an older config.ini goes in any case.
        services::dropRememberedPassword(config);
    }

    context_.currentOperator() = signedIn;
    shell_.mainWindow().applyOperatorRights(core::settings::leadingNumber(signedIn.admin) != 0);

    loginIp_ = storableIp(context_.sysutil().getIP());
    // Every change of an order from now on is recorded under this operator
    // and this desk's address.
    context_.db().setActor({signedIn.name, loginIp_});
    const QString address = orEmpty(context_.sysutil().getAddress().trimmed().left(kAddressLength));
    repository.markOnline(core::session::storedLogin(loginText), loginIp_, address);

    const db::ReadResult<QString> configRow = repository.configValue(signedIn.id);
    if (configRow) {
        if (configRow->has_value()) {
            context_.userConfig().applyStored(**configRow);
        } else {
            context_.userConfig().clear();
        }
    }

    cancelled_ = false;
    emit shell_.mainWindow().operatorLoggedIn();
    endAttempt();
    accept();
    return true;
}

void LoginWindow::forgetThisComputer() {
    if (verifying_) {
        return;
    }
    if (!services::forgetThisDesk(context_.db(), context_.config())) {
        context_.prompts().error(
            QStringLiteral("无法清除此电脑记住的登陆，请检查数据库连接和配置文件的写入权限！"));
        return;
    }
    rememberedLogin_.clear();
    rememberedToken_.clear();
    rememberedPassword_.clear();
    tokenInBox_ = false;
    rememberPassword_->setChecked(false);
    autoLogin_->setChecked(false);
    password_->clear();
    context_.prompts().information(QStringLiteral("此电脑已不再记住登陆信息。"));
    login_->setFocus();
}

void LoginWindow::cancel() {
    if (context_.currentOperator().loggedIn()) {
        cancelled_ = true;
        reject();
        return;
    }
    shell_.endProgram(0);
}

}  // namespace quorvane::shell
