/*
 * Hands orders to the online module through CompanionModules. Each single-order command looks up
 * the shop login for the order's account and registers the order-changed callback with watch. It
 * then sets the module's values with loadExpressVar before calling loadExpress. The shipping mode
 * passed depends on the marketplace and status codes parsed from the listed text.
 */
#include "services/shipping_commands.h"

#include "core/settings/settings_text.h"
#include "db/account_repository.h"
#include "services/prompts.h"

namespace quorvane::services {
namespace {

// Marketplace codes compared with the order's parsed plat; kOfflineMode and kCashOnDeliveryMode
// replace the configured shipping mode in ship.
constexpr int kFirstMarketplace = 0;
constexpr int kSecondMarketplace = 1;
constexpr int kOfflineMode = -1;
constexpr int kCashOnDeliveryMode = 2;

// The code of a listed number, -1 for anything else.
int code(const QString& text) {
    // For example " 2 " gives 2, and an empty or non-numeric text gives -1, which matches no
    // marketplace or status tested below.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

void ShippingCommands::ship(const OrderToShip& order) {
    if (order.id.isEmpty()) {
        return;
    }
    const int plat = code(order.plat);
    accounts::AccountRepository accounts(db_, sysutil_);
    const std::optional<accounts::ShopLogin> login = accounts.lookup(order.account, plat);
    // An account without a stored shop login ships nothing, not even offline.
    if (!login) {
        return;
    }
    core::library::CompanionModules& online = companions_;
    const core::settings::SystemSettings& system = system_;
    // Answering yes falls through to the offline call below, because a second-marketplace order
    // never takes the online branch.
    if (plat == kSecondMarketplace && !order.tOrder.isEmpty() &&
        !prompts_.askYesNo(QStringLiteral("拍拍网在线发货功能尚未完善，是否使用离线发货输入物流信息？"))) {
        return;
    }
    // The callback is handed over before loadExpressVar, so an order the module changes during
    // this call can be reported.
    watch();
    const int status = code(order.status);
    // Status 1 uses the configured shipping mode and status 2 uses the cash-on-delivery mode. For
    // example, a first-marketplace order with status 2 passes mode 2 whatever the settings say.
    if (plat == kFirstMarketplace && !order.tOrder.isEmpty() && (status == 1 || status == 2)) {
        if (status == 1) {
            online.loadExpressVar(system.shippingMode(), system.defaultCarrier(), login->login,
                                  login->password, order.id, order.tOrder);
        } else {
            online.loadExpressVar(kCashOnDeliveryMode, system.defaultCarrier(), login->login, login->password,
                                  order.id, order.tOrder);
        }
        online.loadExpress(0);
        return;
    }
    // Every other order, a first-marketplace order in any other status (a
    // temporary one) included, is recorded offline: the module is always told
    // which order it ships, never left with the values of an earlier one.
    online.loadExpressVar(kOfflineMode, system.defaultCarrier(), QString(), QString(), order.id, QString());
    online.loadExpress(0);
}

void ShippingCommands::shipAgain(const OrderToShip& order) {
    // Only a first-marketplace order with status 3 passes. It calls loadExpress with 1, where ship
    // passes 0.
    if (order.id.isEmpty() || code(order.plat) != kFirstMarketplace || code(order.status) != 3) {
        return;
    }
    accounts::AccountRepository accounts(db_, sysutil_);
    const std::optional<accounts::ShopLogin> login = accounts.lookup(order.account, kFirstMarketplace);
    if (!login) {
        return;
    }
    const core::settings::SystemSettings& system = system_;
    watch();
    companions_.loadExpressVar(system.shippingMode(), system.defaultCarrier(), login->login, login->password,
                               order.id, order.tOrder);
    companions_.loadExpress(1);
}

void ShippingCommands::shipBatch(const QStringList& orderIds) {
    // An empty selection neither registers the callback nor calls the module.
    if (orderIds.isEmpty()) {
        return;
    }
    watch();
    companions_.loadBatchExpress(system_.shippingMode(), system_.defaultCarrier(), orderIds);
}

void ShippingCommands::watch() {
    // The callback is registered only when one has been set.
    if (orderChanged_) {
        companions_.onlineWatch(orderChanged_);
    }
}

}  // namespace quorvane::services
