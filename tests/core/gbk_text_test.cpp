#include <gtest/gtest.h>

#include "core/text/gbk_text.h"

namespace quorvane::core::text {
namespace {

TEST(GbkText, ConvertsBothWays) {
    const QString text = QStringLiteral("订单编号：12 \"x\"\r\n");
    const QByteArray bytes = toGbk(text);
    EXPECT_EQ(bytes.left(4), QByteArray("\xB6\xA9\xB5\xA5"));
    EXPECT_EQ(fromGbk(bytes), text);
    EXPECT_EQ(gbkLength(QStringLiteral("中a")), 3);
    EXPECT_EQ(fromGbkResult(nullptr), QString());
}

TEST(GbkText, TellsWhatGbkCanHold) {
    EXPECT_TRUE(isGbkRepresentable(QStringLiteral("淘宝 abc ，。")));
    EXPECT_FALSE(isGbkRepresentable(QString::fromUtf8("smile \xF0\x9F\x98\x80")));
    EXPECT_TRUE(isAscii(QStringLiteral("13800138000")));
    EXPECT_FALSE(isAscii(QStringLiteral("１３８")));
    // Outside ASCII and the common ideographs the encoder decides.
    EXPECT_TRUE(isGbkRepresentable(QStringLiteral("ａ，·")));
    EXPECT_FALSE(isGbkRepresentable(QStringLiteral("한국")));
    // What Qt's GBK encodes but the database server's gbk refuses: the euro
    // sign and the user-defined areas (private-use characters).
    for (const char16_t c : {u'\u20AC', u'\uE000', u'\uE4C6', u'\uE7C7'}) {
        EXPECT_FALSE(isGbkRepresentable(QString(QChar(c)))) << static_cast<int>(c);
    }
}

TEST(GbkText, EveryCommonIdeographRoundTrips) {
    // The check above answers U+4E00..U+9FA5 without the encoder: each of
    // them must survive the trip through GBK.
    QString all;
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        all += QChar(c);
    }
    const QByteArray bytes = toGbk(all);
    EXPECT_EQ(bytes.size(), all.size() * 2);
    EXPECT_EQ(fromGbk(bytes), all);
}

}  // namespace
}  // namespace quorvane::core::text
