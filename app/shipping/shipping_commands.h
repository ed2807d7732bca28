// Shipping an order through the online module: "输入物流信息(&W)" /
// "操作发货(&W)" and "重新操作发货" / "重新发货(&Q)" hand the selected order
// and its shop login to online.so's loadexpressvar and loadexpress.
#pragma once

#include <QString>

namespace quorvane {
class AppContext;
}

namespace quorvane::shipping {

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
    explicit ShippingCommands(AppContext& context) : context_(context) {}

    void ship(const OrderToShip& order);
    // Only for a first-marketplace order that is shipped and waits for payment.
    void shipAgain(const OrderToShip& order);

  private:
    AppContext& context_;
};

}  // namespace quorvane::shipping
