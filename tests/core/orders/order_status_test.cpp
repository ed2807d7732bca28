/*
 * Tests the order status table: the grid text for each stored value, the lists each window offers,
 * and for each status code its chain, stage and the date column stamped when the order reaches it.
 * Stored values arrive as text. statusText and isTemporary must therefore handle blanks,
 * out-of-range numbers, empty text and non-numbers. The padded grid texts are measured in GBK
 * bytes, and trimmed copies exist for messages.
 */
#include <gtest/gtest.h>

#include "core/orders/order_status.h"
#include "core/text/gbk_text.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// Codes 7 and 8 share one text. Every value outside 0 to 8, including empty and non-numeric text,
// reads as the text of 0.
TEST(OrderStatus, GridTextsOfEveryValue) {
    const struct {
        QString stored;
        QString text;
    } cases[] = {
        {"0", QStringLiteral("取消&临时")},
        {"1", QStringLiteral("买家已付款")},
        {"2", QStringLiteral("已下单(COD)")},
        {"3", QStringLiteral("卖家已发货")},
        {"4", QStringLiteral("已发货_代收")},
        {"5", QStringLiteral("已确认收款         ")},
        {"6", QStringLiteral("物流已回款         ")},
        {"7", QStringLiteral("我已评价")},
        {"8", QStringLiteral("我已评价")},
        {"9", QStringLiteral("取消&临时")},
        {"-1", QStringLiteral("取消&临时")},
        {"", QStringLiteral("取消&临时")},
        {"abc", QStringLiteral("取消&临时")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusText(c.stored), c.text) << c.stored.toStdString();
    }
    // The padded texts are 19 bytes in GBK and lose the blanks in messages.
    EXPECT_EQ(core::text::gbkLength(statusText(5)), 19);
    // Five two-byte characters give 10 bytes, and nine trailing blanks bring it to 19.
    // trimmedStatusText drops those blanks.
    EXPECT_EQ(core::text::gbkLength(statusText(6)), 19);
    EXPECT_EQ(trimmedStatusText(5), QStringLiteral("已确认收款"));
    EXPECT_EQ(trimmedStatusText(6), QStringLiteral("物流已回款"));
}

TEST(OrderStatus, OnlyTheExactValueZeroIsTemporary) {
    EXPECT_TRUE(isTemporary("0"));
    // Blanks around "0" are trimmed before the comparison. "9" shows the same grid text as 0 but
    // is still not temporary.
    EXPECT_TRUE(isTemporary(" 0 "));
    EXPECT_FALSE(isTemporary("9"));
    EXPECT_FALSE(isTemporary("abc"));
    EXPECT_FALSE(isTemporary(""));
    EXPECT_FALSE(isTemporary("1"));
}

// The entry-type list is the first three modification entries. Each chain list keeps 临时订单 and 我已评价
// and takes the four middle entries of its own chain.
TEST(OrderStatus, ListsOfTheWindows) {
    EXPECT_EQ(statusFilterEntries(),
              (QStringList{QStringLiteral("已取消订单_临时订单"), QStringLiteral("已付款,未发货"),
                           QStringLiteral("货到付款_客户已下单"), QStringLiteral("已发货,未收款"),
                           QStringLiteral("货到付款_代收已发货"), QStringLiteral("已确认支付货款"),
                           QStringLiteral("货到付款_物流已回款"), QStringLiteral("卖家已对客户评价")}));
    EXPECT_EQ(entryTypeEntries(), (QStringList{QStringLiteral("临时订单"), QStringLiteral("买家付款"),
                                               QStringLiteral("货到付款")}));
    EXPECT_EQ(modificationEntries(),
              (QStringList{QStringLiteral("临时订单"), QStringLiteral("买家付款"), QStringLiteral("货到付款"),
                           QStringLiteral("卖家发货"), QStringLiteral("物流代收"), QStringLiteral("确认付款"),
                           QStringLiteral("物流回款"), QStringLiteral("我已评价")}));
    EXPECT_EQ(modificationChainEntries(StatusChain::OnlinePayment),
              (QStringList{QStringLiteral("临时订单"), QStringLiteral("买家付款"), QStringLiteral("卖家发货"),
                           QStringLiteral("确认付款"), QStringLiteral("我已评价")}));
    EXPECT_EQ(modificationChainEntries(StatusChain::CashOnDelivery),
              (QStringList{QStringLiteral("临时订单"), QStringLiteral("货到付款"), QStringLiteral("物流代收"),
                           QStringLiteral("物流回款"), QStringLiteral("我已评价")}));
    const QString menu[] = {QString(),
                            QStringLiteral("买家已付款"),
                            QStringLiteral("货到付款"),
                            QStringLiteral("卖家已发货"),
                            QStringLiteral("物流代收款"),
                            QStringLiteral("买家已确认"),
                            QStringLiteral("物流已回款"),
                            QStringLiteral("卖家已评价"),
                            QStringLiteral("卖家已评价")};
    // Code 0 has no context-menu text, and codes 7 and 8 share one.
    for (int code = 0; code < kStatusCount; ++code) {
        EXPECT_EQ(statusTexts(code).contextMenu, menu[code]) << code;
    }
}

// From 1 to 8, odd codes belong to the online-payment chain and even codes to cash on delivery,
// one pair per stage. Reaching 5 or 6 stamps confirm_date, and reaching 7 or 8 stamps rate_date.
// Codes 0 and 9 belong to no chain.
TEST(OrderStatus, ChainStageAndStamp) {
    const struct {
        int code;
        StatusChain chain;
        StatusStage stage;
        const char* stamped;
    } cases[] = {
        {0, StatusChain::None, StatusStage::None, ""},
        {1, StatusChain::OnlinePayment, StatusStage::Placed, ""},
        {2, StatusChain::CashOnDelivery, StatusStage::Placed, ""},
        {3, StatusChain::OnlinePayment, StatusStage::Shipped, ""},
        {4, StatusChain::CashOnDelivery, StatusStage::Shipped, ""},
        {5, StatusChain::OnlinePayment, StatusStage::Settled, "confirm_date"},
        {6, StatusChain::CashOnDelivery, StatusStage::Settled, "confirm_date"},
        {7, StatusChain::OnlinePayment, StatusStage::Rated, "rate_date"},
        {8, StatusChain::CashOnDelivery, StatusStage::Rated, "rate_date"},
        {9, StatusChain::None, StatusStage::None, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chainOf(c.code), c.chain) << c.code;
        EXPECT_EQ(stageOf(c.code), c.stage) << c.code;
        EXPECT_EQ(stampedDateColumn(c.code), QString::fromLatin1(c.stamped)) << c.code;
    }
}

}  // namespace
}  // namespace quorvane::core::orders
