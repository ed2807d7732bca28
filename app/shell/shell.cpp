#include "shell/shell.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

#include "core/security/shop_key.h"
#include "core/settings/appearance.h"
#include "core/settings/settings_text.h"
#include "db/database_setup.h"
#include "db/order_history_repository.h"
#include "db/session_repository.h"
#include "shell/capture_wiring.h"
#include "shell/dll_error_hook.h"
#include "shell/first_run_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/new_order_notice.h"
#include "shell/orders_wiring.h"
#include "shell/server_settings.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

const QString kSetup = QStringLiteral("setup");

}  // namespace

Shell::Shell(AppContext& context, EndHook endHook)
    : context_(context),
      endHook_(endHook ? std::move(endHook) : EndHook([](int code) { QCoreApplication::exit(code); })),
      mainWindow_(std::make_unique<MainWindow>(context, *this)),
      orders_(createOrdersArea(context, *mainWindow_, openOrderWindows_)),
      // The online download and the completion check, without windows.
      captureCommands_(std::make_unique<CaptureCommands>(context, *mainWindow_)),
      newOrderNotice_(std::make_unique<NewOrderNotice>(context, *mainWindow_, *orders_, *captureCommands_)) {}

Shell::~Shell() {
    // The notice lists its orders in the area; the area's presenters work on
    // the main window's widgets.
    newOrderNotice_.reset();
    captureCommands_.reset();
    orders_.reset();
}

LoginWindow* Shell::loginWindow() const {
    return loginWindow_;
}

void Shell::start() {
    installDllErrorHook(context_);
    context_.sysutil().useQtEventPump();
    const bool shopKey = core::security::useStoredShopKey(context_.sysutil());

    core::config::IniFile& config = context_.config();
    if (!config.exists()) {
        FirstRunWindow firstRun(context_);
        firstRun.exec();
        if (firstRun.outcome() == FirstRunWindow::Outcome::Cancelled) {
            endProgram(0);
            return;
        }
    }

    const core::settings::AppearancePlan appearance =
        core::settings::planAppearance(config, context_.sysutil().getSystemType(), context_.programFolder());
    if (appearance.callClassicStyle) {
        context_.sysutil().xpStyle(0, appearance.classicStyleMode);
    }
    if (!appearance.skinFile.isEmpty()) {
        context_.companions().skinAttachEx(appearance.skinFile, QString());
    }
    if (appearance.setAero) {
        // The Aero effect is asked for by default (first run, new operators)
        // without any skin: where the skin kit is not installed it is left
        // out quietly rather than reported at every start. A skin file that
        // was chosen is reported above when the kit is missing.
        if (QFileInfo::exists(context_.module(QStringLiteral("Skin.so")).filePath())) {
            context_.companions().skinSetAero(1);
        } else {
            std::fputs("quorvane: Skin.so is not installed; the Aero effect is left out\n", stderr);
        }
    }

    mainWindow_->applyStartupDetails(core::settings::leadingNumber(config.read(
                                         kSetup, QStringLiteral("neworder"), QStringLiteral("0"))) == 1);
    // Values of an installation from before the shop keys move to the shop key.
    if (shopKey) {
        reencipherOldValues(config, context_.sysutil());
    }
    serverSettings_ = readServerSettings(config, context_.sysutil());
    // The built-in labels hold until the system settings are read.
    context_.systemSettings() = core::settings::SystemSettings();
    mainWindow_->show();

    if (context_.currentOperator().loggedIn()) {
        return;
    }
    LoginWindow* login = createLoginWindow();
    // Centred over the main window, a little to the left and up.
    const QRect main = mainWindow_->frameGeometry();
    login->move(main.x() + (main.width() - login->width()) / 2 - 5,
                main.y() + (main.height() - login->height()) / 2 - 20);
    mainWindow_->setSessionEnabled(false);
    if (context_.currentOperator().id.isEmpty() && !openConnection()) {
        return;
    }
    login->fillRemembered();
    if (login->autoLoginRequested()) {
        if (login->login() || ended_) {
            return;
        }
    }
    login->show();
}

bool Shell::openConnection() {
    // No server named (config.ini missing or unreadable) counts as a failed
    // connection: an empty host would reach whatever local server there is.
    if (serverSettings_.host.isEmpty() || !context_.db().open(serverSettings_)) {
        context_.prompts().plain(QStringLiteral("远程数据库连接失败！请检查网络连接！！"));
        endProgram(0);
        return false;
    }
    // A database made by an older version gets the program's own tables here,
    // once per session, never in the middle of other work; a desk without the
    // right to create them works on without them.
    db::ensureProgramTables(context_.db());
    loadSystemSettings();
    return true;
}

void Shell::loadSystemSettings() {
    const db::ReadResult<QString> row = db::SessionRepository(context_.db()).systemValue();
    if (!row) {
        return;
    }
    // A missing row leaves the built-in values and captions.
    if (row->has_value()) {
        context_.systemSettings().applyStored(**row);
        mainWindow_->applyProductLabels();
    }
}

LoginWindow* Shell::createLoginWindow() {
    auto* window = new LoginWindow(context_, *this, mainWindow_.get());
    loginWindow_ = window;
    connect(window, &QDialog::finished, this, [this, window] { loginWindowClosed(window); });
    return window;
}

void Shell::loginWindowClosed(LoginWindow* window) {
    if (loginWindow_ == window) {
        loginWindow_ = nullptr;
    }
    window->deleteLater();
    if (ended_) {
        return;
    }
    const core::session::CurrentOperator& current = context_.currentOperator();
    if (!current.loggedIn()) {
        endProgram(0);
        return;
    }
    mainWindow_->setSessionEnabled(true);
    mainWindow_->activateWindow();
    if (window->cancelled()) {
        return;
    }
    mainWindow_->setStatusText(1, QStringLiteral("当前用户：") + current.name);
    mainWindow_->setStatusText(3, QStringLiteral("所属部门：") + current.department);
    mainWindow_->setStatusText(5, QStringLiteral("登陆IP：") + window->loginIp());

    // The operator's appearance takes effect at the next start; the close
    // behaviour at once.
    const core::settings::UserConfig& userConfig = context_.userConfig();
    core::config::IniFile& config = context_.config();
    const int fields = userConfig.fieldCount();
    if (fields >= 1) {
        config.write(kSetup, QStringLiteral("style"), userConfig.style());
    }
    if (fields >= 2) {
        config.write(kSetup, QStringLiteral("skin"), userConfig.skin());
    }
    if (fields >= 3) {
        config.write(kSetup, QStringLiteral("aero"), userConfig.aero());
    }
    if (fields >= 4) {
        mainWindow_->setCloseBehaviour(core::settings::closeBehaviourOf(userConfig));
    }
    emit mainWindow_->orderListRequested();
    newOrderNotice_->sessionStarted();
}

void Shell::changeOperator() {
    if (ended_ || !context_.currentOperator().loggedIn()) {
        return;
    }
    LoginWindow* login = createLoginWindow();
    login->fillRemembered();
    login->exec();
}

void Shell::exitCommand() {
    if (!context_.prompts().askYesNo(QStringLiteral("确定要退出程序？"),
                                     services::MessageIcon::Information)) {
        return;
    }
    if (openOrderWindows_.anyOpen()) {
        context_.prompts().warning(QStringLiteral("您还有未关闭的窗口！，请先关闭所有的窗口再退出！"));
        return;
    }
    logout();
    endProgram(0);
}

void Shell::logout() {
    if (const intptr_t browser = context_.browserWindow()) {
        // The handle is a window of this process; it is closed only if it still exists.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (reinterpret_cast<intptr_t>(window) == browser) {
                window->close();
            }
        }
        context_.setBrowserWindow(0);
    }
    newOrderNotice_->sessionEnded();
    db::SessionRepository(context_.db()).markOffline(context_.currentOperator().id);
    context_.db().close();
}

void Shell::endProgram(int code) {
    if (ended_) {
        return;
    }
    ended_ = true;
    exitCode_ = code;
    if (loginWindow_) {
        loginWindow_->reject();
    }
    mainWindow_->removeTrayIcon();
    mainWindow_->hide();
    endHook_(code);
}

}  // namespace quorvane::shell
