#include "web_encodings.h"

#include "common/export.h"
#include "common/hex.h"
#include "common/result_slot.h"
#include "gbk/gbk.h"

namespace sysutil {
namespace {

// The punctuation escaped by percentEncodeUtf8, followed by the double quote, CR,
// LF and TAB.
constexpr std::string_view kUtf8Escaped = "`~!@#$%^&*()-_=+[{]};:'\\|,<.>/?\"\r\n\t";

void appendEscape(std::string& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kUpperHexDigits[byte >> 4]);
    out.push_back(kUpperHexDigits[byte & 0x0F]);
}

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string percentEncodeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c)) {
            out.push_back(ch);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

std::string percentEncodeUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() * 3);
    // The converter carries a byte that is no character through as a code
    // point whose UTF-8 form starts so.
    auto isCharacter = [](const std::string& utf8) { return utf8.compare(0, 2, "\xF4\x8F") != 0; };
    auto appendEscaped = [&out](const std::string& utf8) {
        for (char u : utf8) {
            appendEscape(out, static_cast<unsigned char>(u));
        }
    };
    size_t pos = 0;
    while (pos < gbk.size()) {
        auto c = static_cast<unsigned char>(gbk[pos]);
        if (c >= 0x80) {
            // A one-byte character (the euro sign 0x80) or a two-byte one; a
            // byte that starts no character (a lone lead byte, at the end or
            // before a byte that cannot follow it) is escaped on its own.
            if (std::string single = gbkToUtf8(gbk.substr(pos, 1)); isCharacter(single)) {
                appendEscaped(single);
                pos += 1;
            } else if (std::string pair =
                           pos + 1 < gbk.size() ? gbkToUtf8(gbk.substr(pos, 2)) : std::string();
                       !pair.empty() && isCharacter(pair)) {
                appendEscaped(pair);
                pos += 2;
            } else {
                appendEscape(out, c);
                pos += 1;
            }
        } else {
            if (c != 0 && kUtf8Escaped.find(static_cast<char>(c)) != std::string_view::npos) {
                appendEscape(out, c);
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++pos;
        }
    }
    return out;
}

std::string percentDecodeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c != '%') {
            out.push_back(c);
            ++pos;
            continue;
        }
        // An escape consumes "%" and the two characters after it, as far as there
        // are any. A malformed escape is copied unchanged.
        size_t avail = std::min<size_t>(2, text.size() - pos - 1);
        if (avail == 2) {
            int hi = hexDigitValue(text[pos + 1]);
            int lo = hexDigitValue(text[pos + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                pos += 3;
                continue;
            }
        }
        out.append(text.substr(pos, 1 + avail));
        pos += 1 + avail;
    }
    return out;
}

}  // namespace sysutil

using sysutil::argText;
using sysutil::ResultSlot;

namespace {
ResultSlot urlCodeSlot;
ResultSlot webCodeSlot;
ResultSlot webCodeUtf8Slot;
ResultSlot webDecodeSlot;
ResultSlot webDecodeUtf8Slot;
}  // namespace

SYSUTIL_EXPORT const char* QUORVANE_CALL urlCode(const char* text) {
    return urlCodeSlot.store(sysutil::percentEncodeBytes(argText(text)));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL webCode(const char* text) {
    return webCodeSlot.store(sysutil::percentEncodeBytes(argText(text)));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL webCodeUTF8(const char* text) {
    return webCodeUtf8Slot.store(sysutil::percentEncodeUtf8(argText(text)));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL webDecode(const char* text) {
    return webDecodeSlot.store(sysutil::percentDecodeBytes(argText(text)));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL webDecodeUTF8(const char* text) {
    return webDecodeUtf8Slot.store(sysutil::utf8ToGbk(sysutil::percentDecodeBytes(argText(text))));
}
