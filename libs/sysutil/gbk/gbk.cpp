/*
 * Converts between GBK and UTF-8 using the lookup tables pulled in from gbk_tables.inc. Both
 * directions return an all-ASCII input unchanged, and asciiRun lets long ASCII stretches be copied
 * in bulk. gbkToUtf8 turns any byte it cannot map into the code point kRawByteBase + byte, and
 * utf8ToGbk turns exactly that range back into the original byte, so unmappable input survives a
 * round trip.
 */
#include "gbk/gbk.h"

#include <cstdint>
#include <cstring>

namespace sysutil {
namespace {

#include "gbk_tables.inc"

// Code points U+10FF00..U+10FFFF carry single raw bytes; an unmapped byte 0xFF would become
// U+10FFFF, written as the four UTF-8 bytes F4 8F BF BF.
constexpr char32_t kRawByteBase = 0x10FF00;

// Writes cp as UTF-8 at out; returns the byte after it. out has room for 4.
char* putUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
size_t utf8SequenceLength(std::string_view s, size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    // A lead of 110xxxxx means 2 bytes, 1110xxxx means 3 and 11110xxx means 4; a continuation byte
    // or 0xF8 and above gives 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        return 0;
    }
    cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

// Length of the run of ASCII bytes at the start of [p, end), eight at a time.
size_t asciiRun(const char* p, const char* end) {
    const char* start = p;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // Any byte with its high bit set ends the word loop, and the byte loop below then finds
        // its exact position.
        if (word & 0x8080808080808080ULL) {
            break;
        }
        p += 8;
    }
    while (p < end && static_cast<unsigned char>(*p) < 0x80) {
        ++p;
    }
    return static_cast<size_t>(p - start);
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    const char* in = gbk.data();
    const char* const end = in + gbk.size();
    if (asciiRun(in, end) == gbk.size()) {
        return std::string(gbk);
    }
    // A two-byte character becomes at most three bytes, an ASCII byte one; a
    // lone byte that is no character becomes four, so the room is checked
    // before each ASCII run and each character.
    std::string out;
    // Two-byte characters grow to at most three bytes, so 100 bytes of pairs need 150 of the 158
    // bytes reserved here.
    out.resize(gbk.size() * 3 / 2 + 8);
    char* dst = out.data();
    char* limit = out.data() + out.size();
    auto makeRoom = [&](size_t needed) {
        if (static_cast<size_t>(limit - dst) < needed) {
            const size_t used = static_cast<size_t>(dst - out.data());
            // Grows by what is needed plus twice the unread input; dst and limit are recomputed
            // because resize may move the buffer.
            out.resize(out.size() + needed + static_cast<size_t>(end - in) * 2 + 8);
            dst = out.data() + used;
            limit = out.data() + out.size();
        }
    };
    while (in < end) {
        const size_t run = asciiRun(in, end);
        if (run > 0) {
            makeRoom(run);
            std::memcpy(dst, in, run);
            dst += run;
            in += run;
            continue;
        }
        makeRoom(4);
        const auto lead = static_cast<unsigned char>(*in);
        // The lead is at least 0x80 here because the ASCII run was empty. The pair table is
        // indexed by (lead - 0x81) * 256 + trail, and the length test ensures a trail byte exists.
        char32_t cp = kGbkSingleByte[lead - 0x80];
        if (cp != 0) {
            ++in;
        } else if (lead >= 0x81 && lead <= 0xFE && end - in >= 2 &&
                   (cp = kGbkPair[(lead - 0x81) * 256 + static_cast<unsigned char>(in[1])]) != 0) {
            in += 2;
        } else {
            // An unmapped lead consumes only itself, so a following byte is decoded on its own.
            cp = kRawByteBase + lead;
            ++in;
        }
        dst = putUtf8(dst, cp);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    if (asciiRun(utf8.data(), utf8.data() + utf8.size()) == utf8.size()) {
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        char32_t cp = 0;
        const size_t len = utf8SequenceLength(utf8, pos, cp);
        // A malformed sequence costs one byte, so decoding resumes at the next byte.
        if (len == 0) {
            out.push_back('?');
            ++pos;
            continue;
        }
        pos += len;
        const uint16_t code = cp < 0x10000 ? kUnicodeToGbk[cp] : 0;
        // A table code of 0x100 or above is a two-byte GBK character, written high byte first; a
        // non-zero code below it is one byte.
        if (code >= 0x100) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else if (code != 0) {
            out.push_back(static_cast<char>(code));
        } else if (cp >= kRawByteBase && cp <= kRawByteBase + 0xFF) {
            out.push_back(static_cast<char>(cp - kRawByteBase));
        } else {
            out.push_back('?');
        }
    }
    return out;
}

}  // namespace sysutil
