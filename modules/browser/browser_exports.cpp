// The export of browser.so. The program calls it on its interface thread with
// a shop's login and the callback for the orders the operator recognises in
// the browser; the one browser window of the process gets a tab for the shop.
#include <QCoreApplication>
#include <QPointer>

#include "core/text/gbk_text.h"
#include "module_kit.h"
#include "quorvane_modules.h"
#include "shop_browser_window.h"
#include "shop_profile.h"
#include "ui/widget_prompts.h"

#define BROWSER_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::shopbrowser {
namespace {

struct ModuleState {
    modules::ModuleSysutil sysutil;
    QuorvaneBrowserCallback callback = nullptr;
    QPointer<ShopBrowserWindow> window;
};

ModuleState& state() {
    static ModuleState* module = new ModuleState;  // lives as long as the process
    return *module;
}

ShopBrowserWindow* browserWindow() {
    ModuleState& module = state();
    if (!module.window) {
        module.window = new ShopBrowserWindow(module.sysutil.library(), [](const QString& number) {
            if (QuorvaneBrowserCallback callback = state().callback) {
                callback(core::text::toGbk(number).constData());
            }
        });
        module.window->setAttribute(Qt::WA_DeleteOnClose);
        // The pages go before the profiles, which belong to the application.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, module.window,
                         [window = module.window] { delete window; });
    }
    return module.window;
}

}  // namespace
}  // namespace quorvane::shopbrowser

using namespace quorvane;

BROWSER_EXPORT intptr_t QUORVANE_CALL loadbrowser(QuorvaneConnection, const char* shopLogin,
                                                  const char* shopPassword, int marketplace,
                                                  const char* tradeNumber, const char*, intptr_t callback) {
    shopweb::prepareWebEngine();
    shopbrowser::state().callback = reinterpret_cast<QuorvaneBrowserCallback>(callback);
    shopbrowser::ShopLogin shop;
    shop.marketplace = marketplace;
    shop.loginId = modules::callText(shopLogin);
    QString password = modules::callText(shopPassword);
    shop.password = password;
    password.fill(QChar(u'\0'));
    if (shop.loginId.isEmpty()) {
        modules::modulePrompts().warning(QStringLiteral("找不到此订单的网店帐号，无法打开网店浏览器。"));
        return 0;
    }
    shopbrowser::ShopBrowserWindow* window = shopbrowser::browserWindow();
    const bool opened = window->openShop(shop, modules::callText(tradeNumber));
    shop.password.fill(QChar(u'\0'));
    if (!opened) {
        modules::modulePrompts().warning(QStringLiteral("没有设置此网店的网址，无法打开网店浏览器。"));
        if (window->tabCount() == 0) {
            window->close();
            return 0;
        }
    }
    modules::presentWindow(window);
    return reinterpret_cast<intptr_t>(static_cast<QWidget*>(window));
}
