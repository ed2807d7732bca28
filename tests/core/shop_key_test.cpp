/*
 * Tests the shop key helpers: fresh random keys and their hex text, the dashed join code that
 * carries a key between desks, and the key file. The join code must survive careless typing yet
 * refuse any single mistyped character. The key file is written private (0600 in a 0700 folder),
 * replaced in place and refused when damaged. kKey gives known output to compare against, and
 * newShopKey gives varied input.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/security/shop_key.h"

namespace quorvane::core::security {
namespace {

// A fixed key whose hex text is known, so shopKeyText and joinCode of it can be checked against
// exact strings.
const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

TEST(ShopKey, NewKeysAreRandomAndFullLength) {
    const QByteArray first = newShopKey();
    const QByteArray second = newShopKey();
    EXPECT_EQ(first.size(), kShopKeyBytes);
    EXPECT_NE(first, second);
    EXPECT_NE(first, QByteArray(kShopKeyBytes, '\0'));
    EXPECT_EQ(shopKeyText(kKey), "00112233445566778899aabbccddeeff");
}

TEST(ShopKey, JoinCodeRoundTripsAndForgivesHowItIsTyped) {
    const QString code = joinCode(kKey);
    // 34 characters with 6 dashes leaves 28 code characters, the first being the Q prefix.
    EXPECT_EQ(code.size(), 34);
    EXPECT_TRUE(code.startsWith('Q'));
    EXPECT_EQ(code.count('-'), 6);
    // The letters that are easy to mistake are never emitted; code characters come from the 32
    // listed in the next test.
    for (QChar c : QStringLiteral("ILOU")) {
        EXPECT_FALSE(code.contains(c)) << "ambiguous letter in " << code.toStdString();
    }
    EXPECT_EQ(readJoinCode(code).key, kKey);
    for (int i = 0; i < 20; ++i) {
        const QByteArray key = newShopKey();
        ASSERT_EQ(readJoinCode(joinCode(key)).key, key);
    }
    // Lower case, spaces in place of dashes, O for 0 and l for 1.
    QString typed = code.toLower();
    typed.replace('-', ' ');
    typed.replace('0', 'o');
    typed.replace('1', 'l');
    // Surrounding spaces are added as well, so the reader must trim, fold case and map o to 0 and
    // l to 1.
    const JoinCodeReading reading = readJoinCode(" " + typed + " ");
    EXPECT_TRUE(reading.ok()) << reading.problem.toStdString();
    EXPECT_EQ(reading.key, kKey);
}

TEST(ShopKey, MistypedJoinCodesAreRefusedWithAReason) {
    const QString code = joinCode(newShopKey()).remove('-');
    const QString digits = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    // Every single wrong character anywhere in the code.
    for (int at = 1; at < code.size(); ++at) {
        for (QChar c : digits) {
            if (c == code[at]) {
                continue;
            }
            QString wrong = code;
            wrong[at] = c;
            const JoinCodeReading reading = readJoinCode(wrong);
            ASSERT_FALSE(reading.ok()) << wrong.toStdString();
            EXPECT_TRUE(reading.problem.startsWith(QStringLiteral("加入码有误")))
                << reading.problem.toStdString();
            EXPECT_TRUE(reading.key.isEmpty());
        }
    }
    struct Case {
        QString typed;
        const char* why;
    };
    const Case cases[] = {
        {QString(), "empty"},
        {code.left(code.size() - 1), "a character short"},
        {code + "0", "a character too many"},
        {"R" + code.mid(1), "not a code of this program"},
        {code.left(5) + "U" + code.mid(6), "a letter outside the code"},
        {code.left(5) + QStringLiteral("中") + code.mid(6), "not ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(readJoinCode(c.typed).ok()) << c.why;
    }
    // Swaps positions 3 and 4; asserted only when they differ, since equal neighbours give back
    // the same code.
    const JoinCodeReading swapped = readJoinCode(code.left(3) + code[4] + code[3] + code.mid(5));
    if (code[3] != code[4]) {
        EXPECT_FALSE(swapped.ok()) << "two neighbours swapped";
    }
    EXPECT_TRUE(readJoinCode(QStringLiteral("字")).problem.contains(QStringLiteral("字")));
}

TEST(ShopKey, KeyFileIsPrivateAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("conf/Quorvane/shop.key");
    EXPECT_FALSE(readShopKey(path));
    // An empty message means success; the missing conf/Quorvane folders are created by the write.
    ASSERT_EQ(writeShopKey(kKey, path), QString());
    EXPECT_EQ(readShopKey(path), kKey);
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder), 0);
    // Only the permission bits are compared: owner read/write for the file, owner-only access for
    // its folder.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // Written again in one step, mode kept; nothing left beside it.
    const QByteArray other = newShopKey();
    ASSERT_EQ(writeShopKey(other, path), QString());
    EXPECT_EQ(readShopKey(path), other);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // Only shop.key remains in the folder, so the rewrite leaves no temporary or backup file
    // beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"shop.key"});

    // A damaged file is no key.
    for (const QByteArray& damaged : {QByteArray("0011"), QByteArray("zz112233445566778899aabbccddeeff"),
                                      QByteArray(kKey.toHex() + "00")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        EXPECT_FALSE(readShopKey(path)) << damaged.constData();
    }
    EXPECT_NE(writeShopKey(QByteArray("short"), path), QString());
}

}  // namespace
}  // namespace quorvane::core::security
