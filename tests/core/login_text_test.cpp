#include <gtest/gtest.h>

#include "core/session/login_text.h"
#include "core/text/gbk_text.h"
#include "support/qt_printers.h"

namespace quorvane::core::session {
namespace {

TEST(LoginText, KeepsEveryGbkLoginThroughTheLatin1Column) {
    for (const QString& login :
         {QStringLiteral("admin"), QStringLiteral("张三"), QStringLiteral("O'Brien\\客服"),
          QStringLiteral("丂亐乚"), QStringLiteral("€")}) {
        const QString stored = storedLogin(login);
        // One column character per GBK byte, each a Latin-1 or Windows-1252 character.
        EXPECT_EQ(stored.size(), core::text::gbkLength(login)) << login.toStdString();
        EXPECT_EQ(loginFromStored(stored), login);
        EXPECT_TRUE(sameLogin(login, stored));
    }
    EXPECT_EQ(storedLogin("admin"), "admin");
    // 张 is D5 C5 in GBK; the bytes 0x80..0x9F become the server's latin1 characters.
    EXPECT_EQ(storedLogin("张"), QString::fromUtf8("\xc3\x95\xc3\x85"));
    EXPECT_EQ(storedLogin(QString::fromUtf8("\xe4\xb8\x82")),
              QString::fromUtf8("\xc2\x81\x40"));  // 丂 = 81 40
}

TEST(LoginText, ComparesAsciiLettersWithoutCaseAndEverythingElseExactly) {
    EXPECT_TRUE(sameLogin("Admin", storedLogin("aDMIN")));
    EXPECT_FALSE(sameLogin("admin2", storedLogin("admin")));
    // The column's collation takes 张 (D5 C5) and 跖 (F5 C5) for the same; the login does not.
    EXPECT_FALSE(sameLogin("张", storedLogin("跖")));
    EXPECT_FALSE(sameLogin(QString::fromUtf8("\xc3\x95"), storedLogin("张")));
}

}  // namespace
}  // namespace quorvane::core::session
