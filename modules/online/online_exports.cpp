// The exports of online.so. The program calls them on its interface thread;
// they keep what the *var calls set up, open the windows, and reach the
// program's connection through the handle and the sysutil library of the
// program folder (the folder this module lies in) for HTTP and the cipher.
#include <QApplication>
#include <QFileInfo>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <dlfcn.h>

#include <memory>

#include "batch_rate_window.h"
#include "batch_ship_window.h"
#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "online_context.h"
#include "quorvane_modules.h"
#include "rate_popup.h"
#include "ship_window.h"
#include "ui/widget_prompts.h"

#define ONLINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::online {
namespace {

QString text(const char* value) {
    return value ? core::text::fromGbk(QByteArray(value)) : QString();
}

// The folder this module was loaded from: the program folder.
QString moduleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct ModuleState {
    ModuleState() : sysutilFile(moduleFolder(), QStringLiteral("sysutil.so")), sysutil(sysutilFile) {}

    core::library::ModuleLibrary sysutilFile;
    core::library::SysutilLibrary sysutil;
    ui::WidgetPrompts prompts;
    QuorvaneOrderChangedCallback watch = nullptr;

    // What loadexpressvar set up for loadexpress.
    bool shipPending = false;
    db::Database* shipDb = nullptr;
    ShipOrder ship;
    QList<QPointer<ShipWindow>> shipWindows;

    // What loadratevar set up for loadrate.
    bool ratePending = false;
    db::Database* rateDb = nullptr;
    RateOrder rate;
    QPointer<RatePopup> ratePopup;

    // One batch window of each kind at a time.
    QPointer<BatchShipWindow> batchShip;
    QPointer<BatchRateWindow> batchRate;
};

ModuleState& state() {
    static ModuleState* module = new ModuleState;  // lives as long as the process
    return *module;
}

// The program's main window: the owner of the module's windows.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) {
            return widget;
        }
    }
    return QApplication::activeWindow();
}

OnlineContext context(db::Database& db) {
    ModuleState& module = state();
    return OnlineContext{db, module.sysutil, module.prompts,
                         [](const QString& orderId) {
                             if (QuorvaneOrderChangedCallback callback = state().watch) {
                                 callback(core::text::toGbk(orderId).constData());
                             }
                         },
                         mainWindow()};
}

bool usable(db::Database* db) {
    return db && db->isOpen();
}

// The order ids of an export's "id|id|..." text, blanks and empty pieces dropped.
QStringList orderIdList(const char* orderIds) {
    QStringList ids;
    for (const QString& id : text(orderIds).split(u'|')) {
        if (!id.trimmed().isEmpty()) {
            ids << id.trimmed();
        }
    }
    return ids;
}

void showBeside(QWidget* window, QWidget* owner) {
    if (owner && !window->isVisible()) {
        const QRect frame = owner->frameGeometry();
        window->move(frame.center() - window->rect().center());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace
}  // namespace quorvane::online

using namespace quorvane::online;

ONLINE_EXPORT void QUORVANE_CALL loadexpressvar(QuorvaneConnection conn, int shippingMode,
                                                const char* defaultCarrier, const char* shopLogin,
                                                const char* shopPassword, const char* orderId,
                                                const char* tradeNumber) {
    (void)tradeNumber;  // the order's own marketplace numbers are read with it
    ModuleState& module = state();
    module.shipPending = true;
    module.shipDb = quorvane_module_database(conn);
    module.ship = ShipOrder{};
    module.ship.mode = quorvane::core::shipping::shipModeFromNumber(shippingMode);
    module.ship.defaultCarrier = text(defaultCarrier);
    module.ship.shop = {text(shopLogin), text(shopPassword)};
    module.ship.orderId = text(orderId);
}

ONLINE_EXPORT void QUORVANE_CALL loadexpress(int again) {
    ModuleState& module = state();
    if (!module.shipPending || !usable(module.shipDb)) {
        return;
    }
    module.shipPending = false;
    ShipOrder order = module.ship;
    order.again = again != 0;
    module.ship.shop.password.fill(QChar(u'\0'));
    module.ship.shop = {};
    // One window per order: a second call brings the open one forward.
    module.shipWindows.removeAll(nullptr);
    for (const QPointer<ShipWindow>& open : module.shipWindows) {
        if (open->orderId() == order.orderId) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    const OnlineContext online = context(*module.shipDb);
    auto* window = new ShipWindow(online, std::move(order), online.owner);
    if (!window->loaded()) {
        delete window;
        return;
    }
    module.shipWindows << window;
    window->adjustSize();
    window->resize(qMax(window->width(), 560), window->height());
    if (online.owner) {
        const QRect frame = online.owner->frameGeometry();
        window->move(frame.center() - window->rect().center());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

ONLINE_EXPORT void QUORVANE_CALL loadratevar(QuorvaneConnection conn, const char* orderId,
                                             const char* shopLogin, const char* shopPassword,
                                             const char* tradeNumber, const char* ratingText, int status) {
    ModuleState& module = state();
    module.ratePending = true;
    module.rateDb = quorvane_module_database(conn);
    module.rate = RateOrder{
        text(orderId), {text(shopLogin), text(shopPassword)}, text(tradeNumber), text(ratingText), status};
}

ONLINE_EXPORT void QUORVANE_CALL loadrate(intptr_t window, int x, int y, int show) {
    ModuleState& module = state();
    if (module.ratePopup) {
        module.ratePopup->closeSoon();
    }
    if (show == 0 || window == 0) {
        return;
    }
    if (!module.ratePending || !usable(module.rateDb)) {
        return;
    }
    module.ratePending = false;
    auto* owner = reinterpret_cast<QWidget*>(window);
    RateOrder order = module.rate;
    module.rate.shop.password.fill(QChar(u'\0'));
    module.rate.shop = {};
    OnlineContext online = context(*module.rateDb);
    online.owner = owner;
    module.ratePopup = new RatePopup(online, std::move(order), owner);
    module.ratePopup->placeAt(x, y);
    module.ratePopup->show();
}

ONLINE_EXPORT void QUORVANE_CALL loadbatchexpress(QuorvaneConnection conn, int shippingMode,
                                                  const char* defaultCarrier, const char* orderIds) {
    quorvane::db::Database* db = quorvane_module_database(conn);
    if (!usable(db)) {
        return;
    }
    ModuleState& module = state();
    const QStringList ids = orderIdList(orderIds);
    // The open window takes the new orders, unless it is busy shipping.
    if (BatchShipWindow* open = module.batchShip) {
        if (!open->running()) {
            open->setOrders(ids);
        }
        showBeside(open, nullptr);
        return;
    }
    const OnlineContext online = context(*db);
    auto* window =
        new BatchShipWindow(online, BatchShipSetup{shippingMode, text(defaultCarrier)}, online.owner);
    if (!window->setOrders(ids)) {
        delete window;
        return;
    }
    module.batchShip = window;
    showBeside(window, online.owner);
}

ONLINE_EXPORT void QUORVANE_CALL loadbatchrate(QuorvaneConnection conn, const char* orderIds,
                                               const char* ratingText) {
    quorvane::db::Database* db = quorvane_module_database(conn);
    const QStringList ids = orderIdList(orderIds);
    if (!usable(db) || ids.isEmpty()) {
        return;
    }
    ModuleState& module = state();
    if (BatchRateWindow* open = module.batchRate) {
        if (!open->running()) {
            open->setOrders(ids);
        }
        showBeside(open, nullptr);
        return;
    }
    const OnlineContext online = context(*db);
    auto* window = new BatchRateWindow(online, text(ratingText), online.owner);
    if (!window->setOrders(ids)) {
        delete window;
        return;
    }
    module.batchRate = window;
    showBeside(window, online.owner);
}

ONLINE_EXPORT void QUORVANE_CALL onlinewatch(intptr_t callback) {
    state().watch = reinterpret_cast<QuorvaneOrderChangedCallback>(callback);
}
