// The exports of online.so. The program calls them on its interface thread;
// they keep what the *var calls set up, open the windows, and reach the
// program's connection through the handle and the sysutil library of the
// program folder (the folder this module lies in) for HTTP and the cipher.
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "batch_rate_window.h"
#include "batch_ship_window.h"
#include "core/text/gbk_text.h"
#include "db/database.h"
#include "module_kit.h"
#include "online_context.h"
#include "quorvane_modules.h"
#include "rate_popup.h"
#include "ship_window.h"
#include "ui/widget_prompts.h"

// extern "C" keeps the export names unmangled, and default visibility keeps them exported even
// when the build hides symbols by default.
#define ONLINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::online {
namespace {

// Everything the exports share between calls. Each *var export fills a pending slot, and the
// matching load export consumes that slot once.
struct ModuleState {
    modules::ModuleSysutil sysutil;
    QuorvaneOrderChangedCallback watch = nullptr;

    // What loadexpressvar set up for loadexpress.
    bool shipPending = false;
    db::Database* shipDb = nullptr;
    ShipOrder ship;
    // QPointer entries turn null when their window is deleted, so dead windows can be pruned from
    // the list without the list owning them.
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
    // Never freed, so the state outlasts static destruction at exit.
    static ModuleState* module = new ModuleState;  // lives as long as the process
    return *module;
}

OnlineContext context(db::Database& db) {
    ModuleState& module = state();
    // The change lambda reads state().watch on every call instead of capturing it, so an
    // onlinewatch call made after a window opens still takes effect. With no callback registered,
    // the change is dropped.
    return OnlineContext{db, module.sysutil.library(), modules::modulePrompts(),
                         [](const QString& orderId) {
                             if (QuorvaneOrderChangedCallback callback = state().watch) {
                                 callback(core::text::toGbk(orderId).constData());
                             }
                         },
                         modules::programMainWindow()};
}

bool usable(db::Database* db) {
    return db && db->isOpen();
}

// The order ids of an export's "id|id|..." text, blanks and empty pieces dropped.
QStringList orderIdList(const char* orderIds) {
    QStringList ids;
    for (const QString& id : modules::callText(orderIds).split(u'|')) {
        // Example: " 12| |34 " splits into " 12", " " and "34 ", which trim to "12", "" and "34";
        // the result is ["12", "34"].
        if (!id.trimmed().isEmpty()) {
            ids << id.trimmed();
        }
    }
    return ids;
}

}  // namespace
}  // namespace quorvane::online

using namespace quorvane::online;
namespace modules = quorvane::modules;

ONLINE_EXPORT void QUORVANE_CALL loadexpressvar(QuorvaneConnection conn, int shippingMode,
                                                const char* defaultCarrier, const char* shopLogin,
                                                const char* shopPassword, const char* orderId,
                                                const char* tradeNumber) {
    (void)tradeNumber;  // the order's own marketplace numbers are read with it
    ModuleState& module = state();
    module.shipPending = true;
    // The handle is resolved here, but it is checked for being open only when loadexpress runs.
    module.shipDb = quorvane_module_database(conn);
    module.ship = ShipOrder{};
    module.ship.mode = quorvane::core::shipping::shipModeFromNumber(shippingMode);
    module.ship.defaultCarrier = modules::callText(defaultCarrier);
    module.ship.shop = {modules::callText(shopLogin), modules::callText(shopPassword)};
    module.ship.orderId = modules::callText(orderId);
}

// Returns early while nothing is pending or the connection is unusable. Once a window is
// attempted, the setup is consumed, so repeating the call without a new loadexpressvar does
// nothing.
ONLINE_EXPORT void QUORVANE_CALL loadexpress(int again) {
    ModuleState& module = state();
    if (!module.shipPending || !usable(module.shipDb)) {
        return;
    }
    module.shipPending = false;
    ShipOrder order = module.ship;
    order.again = again != 0;
    // After order holds its copy, the stored shop login is cleared, with the password first
    // overwritten with null characters.
    module.ship.shop.password.fill(QChar(u'\0'));
    module.ship.shop = {};
    // One window per order: a second call brings the open one forward.
    module.shipWindows.removeAll(nullptr);
    for (const QPointer<ShipWindow>& open : module.shipWindows) {
        if (open->orderId() == order.orderId) {
            modules::presentWindow(open);
            return;
        }
    }
    const OnlineContext online = context(*module.shipDb);
    // A window whose loaded() is false is deleted unshown and is never tracked.
    auto* window = new ShipWindow(online, std::move(order), online.owner);
    if (!window->loaded()) {
        delete window;
        return;
    }
    module.shipWindows << window;
    window->adjustSize();
    // The width is at least 560 pixels; the height stays what adjustSize chose.
    window->resize(qMax(window->width(), 560), window->height());
    modules::presentWindow(window);
}

// Stores the request for the next loadrate. Each call replaces the previous request, whether or
// not that one was used.
ONLINE_EXPORT void QUORVANE_CALL loadratevar(QuorvaneConnection conn, const char* orderId,
                                             const char* shopLogin, const char* shopPassword,
                                             const char* tradeNumber, const char* ratingText, int status) {
    ModuleState& module = state();
    module.ratePending = true;
    module.rateDb = quorvane_module_database(conn);
    module.rate = RateOrder{modules::callText(orderId),
                            {modules::callText(shopLogin), modules::callText(shopPassword)},
                            modules::callText(tradeNumber),
                            modules::callText(ratingText),
                            status};
}

// An open popup is asked to close on every call, including show == 0, which only closes. A new
// popup also needs a non-zero window and a pending, usable setup.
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
    // The integer is taken as the address of a QWidget. The popup is parented to it, and it
    // replaces the program main window as the context owner.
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

// This export needs no *var call, because the connection and settings arrive with it. An empty id
// list is passed on, and BatchShipWindow then lists every order waiting to ship.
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
        // A window that is busy shipping keeps its current list and is only brought forward, so
        // the new ids are dropped.
        if (!open->running()) {
            open->setOrders(ids);
        }
        modules::presentWindow(open);
        return;
    }
    const OnlineContext online = context(*db);
    auto* window = new BatchShipWindow(
        online, BatchShipSetup{shippingMode, modules::callText(defaultCarrier)}, online.owner);
    // false means the read failed or found nothing, which setOrders has already reported, so the
    // window is discarded.
    if (!window->setOrders(ids)) {
        delete window;
        return;
    }
    module.batchShip = window;
    modules::presentWindow(window);
}

ONLINE_EXPORT void QUORVANE_CALL loadbatchrate(QuorvaneConnection conn, const char* orderIds,
                                               const char* ratingText) {
    quorvane::db::Database* db = quorvane_module_database(conn);
    // Unlike the shipping batch, an empty id list ends this call before any window is touched.
    const QStringList ids = orderIdList(orderIds);
    if (!usable(db) || ids.isEmpty()) {
        return;
    }
    ModuleState& module = state();
    if (BatchRateWindow* open = module.batchRate) {
        if (!open->running()) {
            open->setOrders(ids);
        }
        modules::presentWindow(open);
        return;
    }
    const OnlineContext online = context(*db);
    auto* window = new BatchRateWindow(online, modules::callText(ratingText), online.owner);
    if (!window->setOrders(ids)) {
        delete window;
        return;
    }
    module.batchRate = window;
    modules::presentWindow(window);
}

ONLINE_EXPORT void QUORVANE_CALL onlinewatch(intptr_t callback) {
    // The integer is taken as a function address. Zero unregisters, because the change lambda in
    // context skips a null callback.
    state().watch = reinterpret_cast<QuorvaneOrderChangedCallback>(callback);
}
