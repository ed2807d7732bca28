/*
 * Hands the rating of orders to the companion module. prepare looks up the order's shop login by
 * account and marketplace number and passes it on with the rating text and the order's status;
 * both calls register the order-changed callback first.
 */
#include "services/rating_commands.h"

#include "core/settings/settings_text.h"
#include "db/account_repository.h"

namespace quorvane::services {

bool RatingCommands::prepare(const OrderToShip& order) {
    if (order.id.isEmpty()) {
        return false;
    }
    accounts::AccountRepository accounts(db_, sysutil_);
    const std::optional<accounts::ShopLogin> login =
        accounts.lookup(order.account, core::settings::leadingNumber(order.plat));
    if (!login) {
        return false;
    }
    // The callback is registered before the call so that the module can report the order it
    // changes.
    watch();
    companions_.loadRateVar(order.id, login->login, login->password, order.tOrder, system_.ratingText(),
                            core::settings::leadingNumber(order.status));
    return true;
}

void RatingCommands::rateBatch(const QStringList& orderIds) {
    if (orderIds.isEmpty()) {
        return;
    }
    watch();
    companions_.loadBatchRate(orderIds, system_.ratingText());
}

void RatingCommands::watch() {
    if (orderChanged_) {
        companions_.onlineWatch(orderChanged_);
    }
}

}  // namespace quorvane::services
