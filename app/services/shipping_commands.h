// Shipping orders through the online module: "输入物流信息(&W)" /
// "操作发货(&W)" and "重新操作发货" / "重新发货(&Q)" hand the selected order
// and its shop login to online.so's loadexpressvar and loadexpress;
// "订单批量发货" hands the ids of the selected orders to loadbatchexpress.
#pragma once

#include <QString>
#include <QStringList>

#include "core/library/companion_modules.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::core::library {
class CompanionModules;
class SysutilLibrary;
}  // namespace quorvane::core::library

namespace quorvane::core::settings {
class SystemSettings;
}

namespace quorvane::services {

class Prompts;

// What the ship commands read from the selected row of the order grid.
struct OrderToShip {
    QString id;
    QString plat;     // marketplace type code as listed
    QString status;   // status code as listed
    QString tOrder;   // marketplace order number
    QString account;  // the shop's login id (所属网店)
};

class ShippingCommands {
  public:
    // db and sysutil look the shop login up; companions reaches online.so;
    // the system settings give the shipping mode and the default carrier.
    ShippingCommands(db::Database& db, core::library::SysutilLibrary& sysutil,
                     core::library::CompanionModules& companions,
                     const core::settings::SystemSettings& system, Prompts& prompts)
        : db_(db), sysutil_(sysutil), companions_(companions), system_(system), prompts_(prompts) {}

    // The callback through which the module reports an order it changed;
    // handed to the module (onlinewatch) before each call that can change one.
    void setOrderChangedCallback(core::library::exports::OrderChangedCallback* callback) {
        orderChanged_ = callback;
    }

    void ship(const OrderToShip& order);
    // Only for a first-marketplace order that is shipped and waits for payment.
    void shipAgain(const OrderToShip& order);
    // Several orders in the module's batch window, ids in the order of the list.
    void shipBatch(const QStringList& orderIds);

  private:
    void watch();

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
    core::library::CompanionModules& companions_;
    const core::settings::SystemSettings& system_;
    Prompts& prompts_;
    core::library::exports::OrderChangedCallback* orderChanged_ = nullptr;
};

}  // namespace quorvane::services
