#include <gtest/gtest.h>

#include "core/orders/order_operations.h"
#include "core/orders/order_search.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

TEST(OrderSearch, ConditionEntries) {
    const QStringList entries = searchConditionEntries();
    ASSERT_EQ(entries.size(), kSearchConditionCount);
    EXPECT_EQ(entries.first(), QStringLiteral("显示今天订单"));
    EXPECT_EQ(entries[6], QStringLiteral("订购产品编号"));
    EXPECT_EQ(entries.last(), QStringLiteral("显示所有订单"));
    EXPECT_FALSE(isTextSearch(SearchCondition::DateRange));
    EXPECT_TRUE(isTextSearch(SearchCondition::BuyerAccount));
    EXPECT_TRUE(isTextSearch(SearchCondition::TrackingNumber));
    EXPECT_FALSE(isTextSearch(SearchCondition::Status));
    // Choosing these searches at once; the date and text entries wait for the query button.
    EXPECT_TRUE(searchesWhenChosen(SearchCondition::Today));
    EXPECT_TRUE(searchesWhenChosen(SearchCondition::Status));
    EXPECT_TRUE(searchesWhenChosen(SearchCondition::AllOrders));
    EXPECT_FALSE(searchesWhenChosen(SearchCondition::DateRange));
    EXPECT_FALSE(searchesWhenChosen(SearchCondition::ProductCode));
}

TEST(OrderOperations, MergedNumbersAreJoinedTopFirstAndLimited) {
    EXPECT_EQ(mergedOrderNumbers("111", {"222", "333"}), "111|222|333");
    EXPECT_EQ(mergedOrderNumbers("", {"222"}), "|222");
    const QString longNumber = QString(20, QLatin1Char('7'));
    const QString joined = mergedOrderNumbers(longNumber, {longNumber, longNumber});
    EXPECT_EQ(joined.size(), 50);
    EXPECT_EQ(joined, (longNumber + "|" + longNumber + "|" + longNumber).left(50));
}

}  // namespace
}  // namespace quorvane::core::orders
