// The new-order notice's rules: each order told once, also one whose save
// committed after a later one was already seen, and the balloon's text.
#include <gtest/gtest.h>

#include "core/orders/new_order_notice.h"
#include "core/text/gbk_text.h"

namespace quorvane::core::orders {
namespace {

NewOrder order(qint64 historyId, const QString& operatorName = QStringLiteral("张三"),
               const QString& desk = QStringLiteral("192.168.1.5")) {
    return {historyId, QString::number(historyId * 10), {operatorName, desk}};
}

QList<qint64> told(const std::vector<NewOrder>& orders) {
    QList<qint64> ids;
    for (const NewOrder& o : orders) {
        ids << o.historyId;
    }
    return ids;
}

// Each look reads from where the look before the last one stood: an entry
// numbered 11 that commits after 12 was seen is told at the next look, and
// nothing is told twice.
TEST(NewOrderMark, ALateCommitIsToldAtTheNextLookAndNothingTwice) {
    NewOrderMark mark(10);
    EXPECT_EQ(mark.lookAfter(), 10);
    EXPECT_EQ(told(mark.take({order(12)})), QList<qint64>{12});
    EXPECT_EQ(mark.lookAfter(), 10);
    EXPECT_EQ(told(mark.take({order(11), order(12), order(13)})), (QList<qint64>{11, 13}));
    EXPECT_EQ(mark.lookAfter(), 12);
    EXPECT_EQ(told(mark.take({order(13)})), QList<qint64>{});
    EXPECT_EQ(mark.lookAfter(), 13);
    EXPECT_EQ(told(mark.take({})), QList<qint64>{});
    EXPECT_EQ(mark.lookAfter(), 13);
    // Entries at or below the start are never news.
    EXPECT_EQ(told(mark.take({order(9), order(14)})), QList<qint64>{14});
}

TEST(NewOrderNotice, SaysHowManyAndFromWhichDesks) {
    const struct {
        std::vector<NewOrder> orders;
        QString text;
    } cases[] = {
        {{order(1), order(2), order(3)}, "新订单：3 条（来自 张三@192.168.1.5）"},
        {{order(1), order(2, "李四", "192.168.1.6"), order(3), order(4, "张三", "192.168.1.7")},
         "新订单：4 条（来自 张三@192.168.1.5、李四@192.168.1.6、张三@192.168.1.7）"},
        {{order(1, "甲", "10.0.0.1"), order(2, "乙", "10.0.0.2"), order(3, "丙", "10.0.0.3"),
          order(4, "丁", "10.0.0.4"), order(5, "甲", "10.0.0.1")},
         "新订单：5 条（来自 甲@10.0.0.1、乙@10.0.0.2、丙@10.0.0.3 等 4 处桌面）"},
        {{order(1, "客服乙", ""), order(2, "客服乙", "")}, "新订单：2 条（来自 客服乙）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(newOrderNoticeText(c.orders), c.text);
    }
    EXPECT_EQ(newOrderIds({order(1), order(2)}), (QStringList{"10", "20"}));
}

TEST(NewOrderNotice, ALongTextIsCutToWhatABalloonHolds) {
    const QString longName(200, QChar(0x5F20));  // 400 bytes in GBK
    const QString text = newOrderNoticeText({order(1, longName)});
    EXPECT_LE(text::gbkLength(text), 255);
    EXPECT_TRUE(text.startsWith("新订单：1 条（来自 张张"));
    EXPECT_TRUE(text.endsWith("）"));
}

}  // namespace
}  // namespace quorvane::core::orders
