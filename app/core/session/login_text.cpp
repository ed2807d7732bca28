/*
 * Maps between a login and the text of a latin1 column that holds its GBK bytes. storedLogin
 * encodes the login to GBK and turns each byte into one character, and loginFromStored reverses
 * both steps. sameLogin compares bytes, with ASCII letters lowered; the byte-to-character table is
 * used in both directions.
 */
#include "core/session/login_text.h"

#include <array>

#include "core/text/gbk_text.h"

namespace quorvane::core::session {
namespace {

// The server's latin1 is Windows-1252 with the five unassigned bytes kept as
// the C1 control characters: bytes 0x80..0x9F map to these characters, the
// others to the character of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One character per byte, so the text's length equals the GBK byte count; bytes 0x80..0x9F take
// the table's characters.
QString columnTextOfBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return out;
}

QByteArray bytesOfColumnText(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // Characters that stand for their own byte number pass straight through; the rest are
        // looked up in the table, and one not found becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i) {
            if (kHighControls[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

// Only the bytes A-Z are lowered; every other byte, non-ASCII ones included, is compared exactly.
QByteArray asciiLowered(QByteArray bytes) {
    for (char& c : bytes) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return bytes;
}

}  // namespace

QString storedLogin(const QString& login) {
    return columnTextOfBytes(core::text::toGbk(login));
}

QString loginFromStored(const QString& stored) {
    return core::text::fromGbk(bytesOfColumnText(stored));
}

bool sameLogin(const QString& typed, const QString& stored) {
    return asciiLowered(core::text::toGbk(typed)) == asciiLowered(bytesOfColumnText(stored));
}

qsizetype storedLoginLength(const QString& login) {
    return core::text::gbkLength(login);
}

bool isStorableLogin(const QString& login) {
    // The limit counts GBK bytes, so a login of 26 Chinese characters at two bytes each (52 bytes)
    // is refused.
    return core::text::isGbkRepresentable(login) && storedLoginLength(login) <= kLoginBytes;
}

bool isStorableOperatorName(const QString& name) {
    return core::text::isGbkRepresentable(name) && name.size() <= kNameCharacters;
}

}  // namespace quorvane::core::session
