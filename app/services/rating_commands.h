// Rating buyers through the online module: "评价客户(&R)" (and the rating
// label of the order list) sets up the rating of the selected order with its
// shop login (loadratevar) before the caller opens the pop-up beside the row;
// "订单批量评价" hands the ids of the selected orders to loadbatchrate.
#pragma once

#include <QStringList>

#include "core/library/companion_modules.h"
#include "services/shipping_commands.h"

namespace quorvane::services {

class RatingCommands {
  public:
    RatingCommands(db::Database& db, core::library::SysutilLibrary& sysutil,
                   core::library::CompanionModules& companions, const core::settings::SystemSettings& system)
        : db_(db), sysutil_(sysutil), companions_(companions), system_(system) {}

    // Handed to the module (onlinewatch) before each call that can change an order.
    void setOrderChangedCallback(core::library::exports::OrderChangedCallback* callback) {
        orderChanged_ = callback;
    }

    // Looks the order's shop login up and sets up its rating with the shop's
    // rating text and the order's status. False (nothing handed on) without an
    // order or when the look-up statement fails; an unknown shop gives the
    // module an empty login and password.
    bool prepare(const OrderToShip& order);
    // The buyers of several orders, ids in the order of the list.
    void rateBatch(const QStringList& orderIds);

  private:
    void watch();

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    core::library::CompanionModules& companions_;
    const core::settings::SystemSettings& system_;
    core::library::exports::OrderChangedCallback* orderChanged_ = nullptr;
};

}  // namespace quorvane::services
