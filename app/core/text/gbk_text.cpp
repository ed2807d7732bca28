#include "core/text/gbk_text.h"

#include "core/text/server_gbk_ranges.h"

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
    // names and colours are answered without the table.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0x4E00 && u <= 0x9FA5)) {
            continue;
        }
        // The server's own table: what it cannot store is refused here, not
        // by the server in the middle of a save. Characters beyond the Basic
        // Multilingual Plane (surrogates) are in no range.
        const auto* end = std::end(kServerGbkRanges);
        const auto* range =
            std::lower_bound(std::begin(kServerGbkRanges), end, u,
                             [](const std::pair<char16_t, char16_t>& r, char16_t v) { return r.second < v; });
        if (range == end || u < range->first) {
            return false;
        }
    }
    return true;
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
