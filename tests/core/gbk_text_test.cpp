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
}

}  // namespace
}  // namespace quorvane::core::text
