// The waybill roll, the status moves of shipping and rating, and the mode a
// batch ships each order in.
#include <gtest/gtest.h>

#include "core/shipping/ship_rules.h"
#include "support/qt_printers.h"

namespace quorvane::core::shipping {
namespace {

// Only the last run of digits counts up, padded to its old width, and it widens only when every
// digit is 9: "000999" gives "001000" and "999" gives "1000". In "A12-009B" the 12 stays as it is.
// Text with no digit, or no text, gives an empty result.
TEST(WaybillRoll, CountsTheLastRunOfDigitsUpKeepingItsWidth) {
    const struct {
        const char* now;
        const char* next;
    } cases[] = {
        {"000123", "000124"}, {"1200", "1201"},     {"000999", "001000"},
        {"999", "1000"},      {"SF0009", "SF0010"}, {"A12-009B", "A12-010B"},
        {"9", "10"},          {"运单", ""},         {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextWaybillNumber(QString::fromUtf8(c.now)), QString::fromUtf8(c.next)) << c.now;
    }
}

TEST(ShipRules, StatusMovesOnlyFromTheirOwnStage) {
    // Shipping moves status 1 or 2 on by two, to 3 or 4, and rating moves 5 or 6 to 7 or 8. Every
    // other status from -1 to 9 gives no move.
    for (int status = -1; status <= 9; ++status) {
        EXPECT_EQ(shippedStatus(status),
                  status == 1 || status == 2 ? std::optional<int>(status + 2) : std::nullopt)
            << status;
        EXPECT_EQ(ratedStatus(status),
                  status == 5 || status == 6 ? std::optional<int>(status + 2) : std::nullopt)
            << status;
    }
}

// Only platform 0 with status 1 or 2 and a non-blank trade number leaves Offline. Status 1 then
// follows the shop mode (0 self-arranged, 1 marketplace carrier), and status 2 with shop mode 1
// gives cash on delivery. A trade number of spaces counts as blank.
TEST(ShipRules, ABatchShipsEachOrderAsASingleShipmentWould) {
    const struct {
        int plat;
        int status;
        const char* trade;
        int shopMode;
        ShipMode mode;
    } cases[] = {
        {0, 1, "1001", 0, ShipMode::SelfArranged},   {0, 1, "1001", 1, ShipMode::MarketplaceCarrier},
        {0, 2, "1001", 1, ShipMode::CashOnDelivery}, {0, 1, "", 1, ShipMode::Offline},
        {0, 1, "  ", 0, ShipMode::Offline},          {1, 1, "88-1", 0, ShipMode::Offline},
        {2, 1, "1001", 0, ShipMode::Offline},        {0, 0, "1001", 0, ShipMode::Offline},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batchShipMode(c.plat, c.status, QString::fromUtf8(c.trade), c.shopMode), c.mode)
            << c.plat << " " << c.status << " " << c.trade;
    }
    // Numbers outside the known modes, 7 and -1 here, fall back to Offline.
    EXPECT_EQ(shipModeFromNumber(7), ShipMode::Offline);
    EXPECT_EQ(shipModeFromNumber(-1), ShipMode::Offline);
    EXPECT_EQ(shipModeFromNumber(2), ShipMode::CashOnDelivery);
}

}  // namespace
}  // namespace quorvane::core::shipping
