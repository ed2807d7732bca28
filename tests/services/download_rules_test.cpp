// The rules of the online download that need no window: which list entries
// stand for no order, the seller number setting, and the progress text.
#include <gtest/gtest.h>

#include "services/order_download.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

TEST(DownloadRules, OnlyEmptyOrZeroNumbersStandForNoOrder) {
    for (const char* none : {"", "0", "000", " 0 "}) {
        EXPECT_TRUE(services::isNoOrderNumber(QString::fromLatin1(none))) << none;
    }
    // Marketplace numbers longer than a 64-bit integer are still orders.
    for (const char* order : {"1", "100", "123456789012", "98765432109876543210987"}) {
        EXPECT_FALSE(services::isNoOrderNumber(QString::fromLatin1(order))) << order;
    }
}

TEST(DownloadRules, TheSellerNumberIsASettingOfEightDigits) {
    {
        ScopedEnv seller("QUORVANE_SELLER_NUMBER", "12345678");
        EXPECT_EQ(services::sellerNumber(), "12345678");
    }
    for (const char* wrong : {"1234567", "123456789", "1234567a", "12345678%26x%3D"}) {
        ScopedEnv seller("QUORVANE_SELLER_NUMBER", wrong);
        EXPECT_EQ(services::sellerNumber(), services::kDefaultSellerNumber) << wrong;
    }
}

TEST(DownloadRules, TheProgressLeavesTheSearchLabelOutOfTheTotal) {
    // Five orders after the label: six matches, positions 2 to 6.
    EXPECT_EQ(services::downloadingOrderText("小熊服饰店", 6, 2),
              "正在下载 小熊服饰店 的店铺订单，共有5条订单，正在下载第 2 条");
    EXPECT_EQ(services::downloadingOrderText("小熊服饰店", 6, 6),
              "正在下载 小熊服饰店 的店铺订单，共有5条订单，正在下载第 6 条");
}

}  // namespace
}  // namespace quorvane::testing
