// Shipping and rating one order: the checks, the marketplace action, the
// waybill roll and the database write, in the order that keeps them
// consistent. The ship, batch and rating windows of the online module all go
// through here; nothing here shows a window.
//
// Shipping: the order is read again (another desk may have shipped, changed
// or deleted it since the window opened); a number from a carrier's waybill
// roll is claimed before anyone is told about it, so two desks never use one
// number; the marketplace is told (modes 0 to 2) for every trade number of
// the order; then the shipment and the order's new status are stored in one
// transaction. A refusal, a failed login or a lost connection stores nothing
// and gives a claimed roll number back.
#pragma once

#include <QDateTime>
#include <QString>

#include "core/shipping/ship_rules.h"
#include "db/carrier_repository.h"
#include "db/order_shipping_repository.h"
#include "services/marketplace_actions.h"

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::services {

struct ShipInput {
    // The order as the window read it; its status is the one expected now.
    db::ShippableOrder order;
    core::shipping::ShipMode mode = core::shipping::ShipMode::Offline;
    MarketplaceShop shop;
    db::CarrierRow carrier;
    // The tracking number (ignored when the marketplace orders the carrier).
    QString number;
    // The number is the one the carrier's waybill roll offered.
    bool numberFromRoll = false;
    QString freight;
    QDateTime date;
    QString note;
};

struct OnlineResult {
    enum class Kind {
        Done,
        // The input cannot be sent (message says what to fix).
        Invalid,
        // Another desk took the roll's number first; nextRollNumber is offered now.
        NumberTaken,
        // The marketplace did not take the action (refused, login, connection).
        NotTaken,
        // The order changed on another desk, or was deleted.
        OrderChanged,
        // The database did not store the result.
        StoreFailed,
    };
    Kind kind = Kind::StoreFailed;
    QString message;
    // The tracking number stored (the marketplace's when it ordered the carrier).
    QString number;
    // The order's status after the action.
    int status = 0;
    QString nextRollNumber;
    // The field that an Invalid input should send the operator to:
    // "carrier", "number", "freight" or "text".
    QString field;

    bool done() const { return kind == Kind::Done; }
};

class OnlineShipping {
  public:
    OnlineShipping(db::Database& db, core::library::SysutilLibrary& sysutil) : db_(db), sysutil_(sysutil) {}

    OnlineResult ship(const ShipInput& input);
    // Corrects the carrier and number of the order's latest shipment (telling
    // the marketplace for a first-marketplace order with trade numbers).
    OnlineResult shipAgain(const db::ShippableOrder& order, const MarketplaceShop& shop,
                           const db::CarrierRow& carrier, const QString& number);
    // Rates the buyer: on the marketplace for a first-marketplace order with
    // trade numbers, else on this desk only; then status 5 → 7 or 6 → 8 with
    // rate_date stamped.
    OnlineResult rate(const db::ShippableOrder& order, const MarketplaceShop& shop,
                      core::shipping::RatingGrade grade, const QString& text);

    // Whether an action on this order goes to the marketplace: a first-
    // marketplace order with a trade number.
    static bool onMarketplace(const db::ShippableOrder& order);

  private:
    // The order read again, checked against the status the window saw; a
    // result that is not Done when it cannot go on.
    OnlineResult checkUnchanged(const db::ShippableOrder& order);

    db::Database& db_;
    core::library::SysutilLibrary& sysutil_;
};

// Checks a freight text: empty, or an amount ≥ 0 with at most two decimals
// (core/orders/amounts.h) of at most 10 characters.
bool isValidFreight(const QString& freight);

}  // namespace quorvane::services
