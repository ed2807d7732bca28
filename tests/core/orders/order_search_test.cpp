/*
 * Tests the order search conditions, including which of them search as soon as they are chosen. It
 * also tests the texts built when orders are merged: the joined order numbers, the refusals when a
 * limit is passed, and the combined notes.
 */
#include <gtest/gtest.h>

#include "core/orders/order_operations.h"
#include "core/orders/order_search.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// The entry list has kSearchConditionCount items, and entry 6 is the product-code search.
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

TEST(OrderOperations, MergedNumbersAreJoinedTopFirstAndNeverCut) {
    EXPECT_EQ(mergedOrderNumbers("111", {"222", "333"}), "111|222|333");
    // An empty top number still gets its separator, giving "|222".
    EXPECT_EQ(mergedOrderNumbers("", {"222"}), "|222");
    const QString longNumber = QString(20, QLatin1Char('7'));
    // Three 20-character numbers join to 62 characters. mergedOrderNumbers never cuts them and
    // leaves the refusal to mergeProblem.
    const QString joined = mergedOrderNumbers(longNumber, {longNumber, longNumber});
    EXPECT_EQ(joined, longNumber + "|" + longNumber + "|" + longNumber);
    // What does not fit its column is refused with the limit named.
    EXPECT_EQ(mergeProblem(joined, {}),
              "合并后的订单编号共 62 个字符，超过了订单编号最多 50 个字符的限制，无法合并！\r\n"
              "订单没有合并。请少选几条订单再合并。");
    // The first 50 characters fit the order-number column, so no problem is reported.
    EXPECT_EQ(mergeProblem(joined.left(50), {}), std::nullopt);
    // 32768 characters make 65536 bytes of notes, one past the limit.
    EXPECT_EQ(mergeProblem("1|2", QString(32768, u'注')),
              "合并后的订单备注共 65536 字节，超过了订单备注最多 65535 字节的限制，无法合并！\r\n"
              "订单没有合并。请先删减备注再合并。");
    // Each merged order gives its id, number and note. A blank note is left out, and a merged
    // order without a number is named by "#" and its id. An empty top note adds no leading line
    // break.
    EXPECT_EQ(mergedNotes("留言", {{"7", "222", "  "}, {"8", "", "第二条"}, {"9", "333", "第三条"}}),
              "留言\r\n【并入的订单 #8】第二条\r\n【并入的订单 333】第三条");
    EXPECT_EQ(mergedNotes("", {{"9", "333", "第三条"}}), "【并入的订单 333】第三条");
}

}  // namespace
}  // namespace quorvane::core::orders
