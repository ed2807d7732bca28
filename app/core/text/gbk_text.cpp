#include "core/text/gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace quorvane::core::text {

QByteArray toGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(QByteArrayView bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QString fromGbkResult(const char* bytes) {
    return bytes ? fromGbk(QByteArrayView(bytes, qstrlen(bytes))) : QString();
}

bool isGbkRepresentable(const QString& text) {
    // ASCII and the unified ideographs U+4E00..U+9FA5 are all in GBK: most
    // names and colours are answered without the encoder.
    const bool common = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5);
    });
    if (common) {
        return true;
    }
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        return false;
    }
    // Some encoders substitute "?" instead of reporting an error: check the round trip.
    return fromGbk(bytes) == text;
}

qsizetype gbkLength(const QString& text) {
    return toGbk(text).size();
}

bool isAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace quorvane::core::text
