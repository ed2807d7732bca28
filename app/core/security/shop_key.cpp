/*
 * Turns the 16-byte shop key into a typed join code and back, and keeps the key in a hex key file.
 * joinCode packs the key's bits into base-32 digits behind a format digit and appends a check
 * digit. readJoinCode undoes each step, refusing a stray character, a wrong length or first digit,
 * a wrong check digit or non-zero padding bits. writeShopKey and readShopKey share one file form:
 * 32 hex digits and a newline.
 */
#include "core/security/shop_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "core/library/sysutil_library.h"

namespace quorvane::core::security {
namespace {

// Base-32 digits without the letters that look like digits or each other.
constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kBase = 32;
constexpr char kFormat = 'Q';
// 128 bits in 5-bit digits: 26 digits, the last two bits always zero.
constexpr int kKeyDigits = 26;
constexpr int kGroup = 4;

// The index of c in kDigits, or -1 for a character outside the table; the non-zero test keeps
// strchr from matching the string's terminating null.
int digitValue(QChar c) {
    const char* at = std::strchr(kDigits, c.toLatin1());
    return c.unicode() < 128 && c.toLatin1() != 0 && at ? static_cast<int>(at - kDigits) : -1;
}

// The check character of the Luhn scheme over base 32: it catches every
// single mistyped character and every swap of two neighbours but one pair.
int checkValue(const QList<int>& values) {
    int sum = 0;
    // Doubling starts at the rightmost value, the place beside the check digit. A doubled value
    // above 31 has its two base-32 digits added: 20 doubled is 40, giving 1 + 8 = 9.
    bool twice = true;
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        int addend = values[i] * (twice ? 2 : 1);
        addend = addend / kBase + addend % kBase;
        sum += addend;
        twice = !twice;
    }
    // The digit that makes the sum, with it appended, a multiple of 32; readJoinCode checks it by
    // recomputing over every digit but the last.
    return (kBase - sum % kBase) % kBase;
}

QString problemText() {
    return QStringLiteral("加入码有误，请检查后重新输入！");
}

}  // namespace

QByteArray newShopKey() {
    QByteArray key(kShopKeyBytes, '\0');
    // Fills the buffer four bytes at a time, so this relies on kShopKeyBytes being a multiple of 4
    // (16 is).
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + key.size()));
    return key;
}

QString shopKeyText(const QByteArray& key) {
    return QString::fromLatin1(key.toHex());
}

QString joinCode(const QByteArray& key) {
    QList<int> values{digitValue(QLatin1Char(kFormat))};
    // The key's bits, most significant first, five at a time.
    int bits = 0;
    int buffered = 0;
    for (char byte : key) {
        buffered = (buffered << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 5) {
            values << ((buffered >> (bits - 5)) & 31);
            bits -= 5;
        }
    }
    // 16 bytes are 128 bits: 25 full digits take 125, and the 3 bits left are shifted up with two
    // zero bits to make the 26th digit.
    if (bits > 0) {
        values << ((buffered << (5 - bits)) & 31);
    }
    values << checkValue(values);
    QString code;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A dash before every fourth value: 28 digits make seven groups, 34 characters in all.
        if (i > 0 && i % kGroup == 0) {
            code += QLatin1Char('-');
        }
        code += QLatin1Char(kDigits[values[i]]);
    }
    return code;
}

JoinCodeReading readJoinCode(const QString& typed) {
    JoinCodeReading reading;
    QList<int> values;
    for (QChar c : typed.toUpper()) {
        if (c.isSpace() || c == QLatin1Char('-')) {
            continue;
        }
        if (c == QLatin1Char('O')) {
            c = QLatin1Char('0');
        } else if (c == QLatin1Char('I') || c == QLatin1Char('L')) {
            c = QLatin1Char('1');
        }
        const int value = digitValue(c);
        if (value < 0) {
            reading.problem = problemText() + QStringLiteral("（含有不属于加入码的字符“%1”）").arg(c);
            return reading;
        }
        values << value;
    }
    // 28 digits: the format digit, the 26 key digits and the check digit.
    if (values.size() != kKeyDigits + 2 || values.first() != digitValue(QLatin1Char(kFormat))) {
        reading.problem = problemText() + QStringLiteral("（加入码应为以Q开头的28个字符）");
        return reading;
    }
    if (checkValue(values.mid(0, values.size() - 1)) != values.last()) {
        reading.problem = problemText() + QStringLiteral("（校验字符不符，可能有字符输错）");
        return reading;
    }
    QByteArray key;
    int bits = 0;
    int buffered = 0;
    for (int value : values.mid(1, kKeyDigits)) {
        // The mask keeps only the 12 bits that can be pending (at most 7 left over plus 5 new), so
        // the shifts never overflow int.
        buffered = ((buffered << 5) | value) & 0xFFF;
        bits += 5;
        if (bits >= 8) {
            key.append(static_cast<char>((buffered >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    // The two bits past the key are zero in every code this program makes.
    if (key.size() != kShopKeyBytes || (buffered & ((1 << bits) - 1)) != 0) {
        reading.problem = problemText() + QStringLiteral("（校验字符不符，可能有字符输错）");
        return reading;
    }
    reading.key = key;
    return reading;
}

QString shopKeyFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Quorvane"));
}

QString shopKeyPath() {
    return QDir(shopKeyFolder()).filePath(QStringLiteral("shop.key"));
}

std::optional<QByteArray> readShopKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.read(256).trimmed();
    const QByteArray key = QByteArray::fromHex(text);
    // Comparing the key's hex form with the lowered text refuses anything but exactly 32 hex
    // digits; upper-case digits are still accepted.
    if (text.size() != 2 * kShopKeyBytes || key.size() != kShopKeyBytes || key.toHex() != text.toLower()) {
        return std::nullopt;
    }
    return key;
}

QString writeShopKey(const QByteArray& key, const QString& path) {
    if (key.size() != kShopKeyBytes) {
        return QStringLiteral("not a shop key");
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            return QStringLiteral("cannot create the folder %1").arg(folder);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // Written beside the key file with its final mode from the start, then
    // moved over it.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    // O_EXCL refuses an existing file, hence the unlink just before; the key is only ever written
    // into a file this call created with mode 0600.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    const QByteArray text = key.toHex() + '\n';
    const bool written =
        ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() && ::fsync(fd) == 0;
    // Kept before close, which may change errno; fsync has flushed the bytes before the rename
    // makes them the key file.
    const int writeError = errno;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        // A failed write reports its own error; otherwise errno is the rename's. The temporary
        // file is removed in both cases.
        const int error = written ? errno : writeError;
        ::unlink(temporary.constData());
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return {};
}

bool useStoredShopKey(library::SysutilLibrary& sysutil, const QString& path) {
    // A desk without a key file works with the built-in key alone.
    const std::optional<QByteArray> key = readShopKey(path);
    // setCipherKey is called only when the file holds a valid key.
    return key && sysutil.setCipherKey(shopKeyText(*key));
}

}  // namespace quorvane::core::security
