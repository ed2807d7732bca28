/*
 * Checks both password digest schemes: new digests are Argon2id strings of at most 100 characters,
 * each with its own salt, while older unsalted hex digests still match but are reported as
 * MatchOutdated, and any other stored text never matches.
 */
#include <gtest/gtest.h>

#include "db/password_digest.h"

namespace quorvane::db {
namespace {

TEST(PasswordDigest, Argon2idDigestsFitTheColumnAndCheck) {
    // The password mixes non-ASCII text, a quote, a backslash and a space.
    const QString password = QStringLiteral("密码 'pass\\word'");
    const QString digest = passwordDigest(password);
    EXPECT_TRUE(digest.startsWith("$argon2id$")) << digest.toStdString();
    EXPECT_LE(digest.size(), 100);
    EXPECT_NE(passwordDigest(password), digest) << "every digest has its own salt";
    EXPECT_EQ(checkPassword(password, digest), PasswordCheck::Match);
    EXPECT_EQ(checkPassword(QStringLiteral("密码"), digest), PasswordCheck::Mismatch);
    EXPECT_EQ(checkPassword(QString(), digest), PasswordCheck::Mismatch);
}

TEST(PasswordDigest, OldMd5DigestsStillCheckOnce) {
    // MD5 of the GBK bytes of "admin".
    EXPECT_EQ(legacyPasswordDigest("admin"), "21116c86a1014b6bfdd29734201ca434");
    EXPECT_EQ(checkPassword("admin", "21116c86a1014b6bfdd29734201ca434"), PasswordCheck::MatchOutdated);
    // The old hex digest is compared without regard to letter case; an empty or non-hex stored
    // value is a mismatch.
    EXPECT_EQ(checkPassword("admin", "218F60A4646382DF68F2993D74C3FB8C"), PasswordCheck::MatchOutdated);
    EXPECT_EQ(checkPassword("Admin", "21116c86a1014b6bfdd29734201ca434"), PasswordCheck::Mismatch);
    EXPECT_EQ(checkPassword("admin", ""), PasswordCheck::Mismatch);
    EXPECT_EQ(checkPassword("admin", "garbage"), PasswordCheck::Mismatch);
}

}  // namespace
}  // namespace quorvane::db
