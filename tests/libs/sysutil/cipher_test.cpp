#include <QProcess>

#include <gtest/gtest.h>

#include <string>

#include "gbk_fixture.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

std::string roundTrip(const std::string& plain) {
    const std::string cipher = result(Encryption(plain.c_str()));
    return result(Decrypt(cipher.c_str()));
}

TEST(Cipher, RoundTripsEmptyAsciiAndChinese) {
    EXPECT_EQ(roundTrip(""), "");
    EXPECT_EQ(roundTrip("s3cret-Pa55"), "s3cret-Pa55");
    EXPECT_EQ(roundTrip(gbk("密码是'中文'\\;=[]")), gbk("密码是'中文'\\;=[]"));
}

TEST(Cipher, CipherTextIsSafeForIniValuesAndSqlText) {
    const std::string cipher = result(Encryption("20-byte-password-123"));
    ASSERT_FALSE(cipher.empty());
    for (char c : cipher) {
        EXPECT_TRUE(c > 32 && c < 127) << "not printable: " << static_cast<int>(c);
        EXPECT_EQ(std::string("'\"\\;=[]").find(c), std::string::npos) << "forbidden character " << c;
    }
    // The longest password stored (64 bytes) fits a varchar(255) column.
    const std::string longest(64, 'x');
    EXPECT_LE(result(Encryption(longest.c_str())).size(), 255u);
}

TEST(Cipher, DecryptOfAnythingElseReturnsNormally) {
    EXPECT_EQ(result(Decrypt(nullptr)), "");
    EXPECT_EQ(result(Decrypt("")), "");
    EXPECT_EQ(result(Decrypt("not a cipher text")), "");
    EXPECT_EQ(result(Decrypt("ABCDEF")), "");
    std::string cipher = result(Encryption("secret"));
    cipher[cipher.size() - 1] = cipher.back() == '0' ? '1' : '0';
    EXPECT_EQ(result(Decrypt(cipher.c_str())), "") << "a changed cipher text must not decipher";
}

// Runs the probe program (a plain C program that loads the library by file
// name) with the given key in its environment.
std::string probe(const QString& key, const QString& exportName, const QString& argument) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (key.isEmpty()) {
        env.remove("QUORVANE_CIPHER_KEY");
    } else {
        env.insert("QUORVANE_CIPHER_KEY", key);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVANE_SYSUTIL_PROBE),
                  {qEnvironmentVariable("QUORVANE_BIN_DIR") + "/sysutil.so", exportName, argument});
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

TEST(Cipher, KeyIsASettingSharedByEveryProcess) {
    // The shipped key file and the same key given in the environment agree.
    const std::string cipher = probe({}, "Encryption", "hello");
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(probe("Qr7tLw2pNc8vKd4sHm6fTz9aJ", "Decrypt", QString::fromStdString(cipher)), "hello");
    EXPECT_EQ(result(Decrypt(cipher.c_str())), "hello") << "another process reads what one wrote";
    // Another key cannot read it.
    EXPECT_EQ(probe("another-key", "Decrypt", QString::fromStdString(cipher)), "");
}

// Sets a shop key for one test and removes it again.
struct ShopKey {
    explicit ShopKey(const char* key) { sysutil_setCipherKey(key); }
    ~ShopKey() { sysutil_setCipherKey(nullptr); }
};

TEST(Cipher, ShopKeyEnciphersAndBuiltInValuesStillDecipher) {
    const std::string builtIn = result(Encryption("old secret"));
    std::string shop;
    {
        ShopKey key("00112233445566778899aabbccddeeff");
        shop = result(Encryption("new secret"));
        ASSERT_FALSE(shop.empty());
        EXPECT_EQ(result(Decrypt(shop.c_str())), "new secret");
        EXPECT_EQ(result(Decrypt(builtIn.c_str())), "old secret") << "a value of the built-in key";
        // Same text format: upper-case hexadecimal of the same length.
        EXPECT_EQ(shop.size(), builtIn.size());
        EXPECT_EQ(shop.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(sysutil_cipherKeyOf(shop.c_str()), 1);
        EXPECT_EQ(sysutil_cipherKeyOf(builtIn.c_str()), 2);
        EXPECT_EQ(sysutil_cipherKeyOf("ABCDEF"), 0);
        EXPECT_EQ(sysutil_cipherKeyOf(nullptr), 0);
    }
    // Without the shop key (another shop, a desk that never joined) the shop's
    // values stay closed, in this process and in another one.
    EXPECT_EQ(result(Decrypt(shop.c_str())), "");
    EXPECT_EQ(sysutil_cipherKeyOf(shop.c_str()), 0);
    EXPECT_EQ(probe({}, "Decrypt", QString::fromStdString(shop)), "");
    {
        ShopKey other("ffeeddccbbaa99887766554433221100");
        EXPECT_EQ(result(Decrypt(shop.c_str())), "") << "another shop's key";
        EXPECT_EQ(result(Decrypt(builtIn.c_str())), "old secret");
    }
    {
        ShopKey same("00112233445566778899aabbccddeeff");
        EXPECT_EQ(result(Decrypt(shop.c_str())), "new secret");
    }
}

}  // namespace
}  // namespace quorvane::testing
