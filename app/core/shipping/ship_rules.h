// The rules of shipping and rating an order: how the status moves, which way
// an order is shipped, and the waybill roll of a carrier.
#pragma once

#include <QString>

#include <optional>

namespace quorvane::core::shipping {

// How a shipment reaches the marketplace.
enum class ShipMode {
    // Recorded on this desk only.
    Offline = -1,
    // The shop arranges the carrier and tells the marketplace the carrier
    // code and the tracking number.
    SelfArranged = 0,
    // The shop orders the carrier through the marketplace, which answers with
    // the tracking number.
    MarketplaceCarrier = 1,
    // Cash on delivery: the carrier's COD id and the tracking number.
    CashOnDelivery = 2,
};

// The mode of a mode number as the program passes it; Offline for anything
// other than 0, 1 and 2.
ShipMode shipModeFromNumber(int number);
// What the ship window says about a mode.
QString shipModeText(ShipMode mode);
// Whether the marketplace is told about the shipment.
bool tellsMarketplace(ShipMode mode);

// The mode of one order of a batch, decided as for a single shipment: a
// first-marketplace order with a marketplace number ships in the shop's
// shipping mode when paid online, cash on delivery when ordered so; every
// other order is recorded offline.
ShipMode batchShipMode(int plat, int status, const QString& tradeNumber, int shopShippingMode);

// The status an order takes when it is shipped: 1 → 3 ("卖家已发货"),
// 2 → 4 ("已发货_代收"); nullopt for any other status, which shipping leaves
// as it is.
std::optional<int> shippedStatus(int status);
// The status an order takes when its buyer is rated: 5 → 7, 6 → 8; nullopt
// for any other status (rating is only offered once the payment is settled).
std::optional<int> ratedStatus(int status);

// The waybill number after this one on a carrier's roll: the last run of
// digits counted up by one, keeping its width and leading zeros (a run of
// nines grows by a digit) and the text around it. Empty when the text holds
// no digit, so there is no roll.
QString nextWaybillNumber(const QString& number);
// Said once when a carrier's waybill roll is used up (the number after the
// roll's would not fit its column of `width` characters): what happened and
// where to set a new starting number.
QString rollExhaustedMessage(const QString& carrierName, int width);

// The grade of a rating, as the marketplace counts it.
enum class RatingGrade { Good = 1, Neutral = 0, Bad = -1 };
QString ratingGradeText(RatingGrade grade);

}  // namespace quorvane::core::shipping
