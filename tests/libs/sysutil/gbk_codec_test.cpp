// The table-driven GBK converter against the C library's iconv, over every
// single byte, every two-byte code and every character of the Basic
// Multilingual Plane: the tables must convert exactly as iconv does,
// including what happens to bytes that are no GBK character.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "gbk/gbk.h"

namespace quorvane::testing {
namespace {

constexpr char32_t kRawByteBase = 0x10FF00;

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// GBK to UTF-8 with iconv, a byte that iconv refuses carried through as
// U+10FF00 + byte: how the library converted before it had tables.
class IconvGbk {
  public:
    IconvGbk() : cd_(iconv_open("UTF-8", "GBK")) {}
    ~IconvGbk() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    IconvGbk(const IconvGbk&) = delete;
    IconvGbk& operator=(const IconvGbk&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::string toUtf8(const std::string& gbk) {
        std::string out;
        size_t pos = 0;
        while (pos < gbk.size()) {
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            char* src = const_cast<char*>(gbk.data()) + pos;
            size_t srcLeft = gbk.size() - pos;
            for (;;) {
                char buffer[256];
                char* dst = buffer;
                size_t dstLeft = sizeof buffer;
                const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
                out.append(buffer, sizeof buffer - dstLeft);
                if (rc != static_cast<size_t>(-1) || errno != E2BIG) {
                    break;
                }
            }
            pos = gbk.size() - srcLeft;
            if (pos < gbk.size()) {
                appendUtf8(out, kRawByteBase + static_cast<unsigned char>(gbk[pos]));
                ++pos;
            }
        }
        return out;
    }

  private:
    iconv_t cd_;
};

// The GBK bytes of one character with iconv, or "?" when GBK lacks it.
std::string iconvToGbk(char32_t cp) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string utf8;
    appendUtf8(utf8, cp);
    char* src = utf8.data();
    size_t srcLeft = utf8.size();
    char out[8];
    char* dst = out;
    size_t dstLeft = sizeof out;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    return rc == static_cast<size_t>(-1) ? std::string("?") : std::string(out, sizeof out - dstLeft);
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

TEST(GbkCodec, EveryByteAndTwoByteCodeConvertsAsIconvDoes) {
    IconvGbk reference;
    ASSERT_TRUE(reference.valid());
    int mismatches = 0;
    for (int first = 0x80; first <= 0xFF; ++first) {
        // Alone, at the end of the text, and before every possible byte: a
        // lead byte with a trail that makes no character is carried through
        // on its own and the trail is read afresh.
        const std::string alone = "a" + bytes({first});
        EXPECT_EQ(sysutil::gbkToUtf8(alone), reference.toUtf8(alone)) << std::hex << first;
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string text = "a" + bytes({first, second}) + "z";
            if (sysutil::gbkToUtf8(text) != reference.toUtf8(text) && ++mismatches <= 10) {
                ADD_FAILURE() << std::hex << first << " " << second;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // A page-sized text of every two-byte code in a row.
    std::string all;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            all += bytes({lead, trail});
        }
    }
    EXPECT_EQ(sysutil::gbkToUtf8(all), reference.toUtf8(all));
}

TEST(GbkCodec, EveryCharacterConvertsBackAsIconvDoesAndRawBytesSurvive) {
    int mismatches = 0;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        std::string utf8;
        appendUtf8(utf8, cp);
        if (sysutil::utf8ToGbk(utf8) != iconvToGbk(cp) && ++mismatches <= 10) {
            ADD_FAILURE() << std::hex << static_cast<unsigned>(cp);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Any byte string survives the round trip, invalid GBK included.
    std::string every;
    for (int b = 1; b <= 0xFF; ++b) {
        every += bytes({b, 0xFF - b + 1, b});
    }
    EXPECT_EQ(sysutil::utf8ToGbk(sysutil::gbkToUtf8(every)), every);
    // Malformed UTF-8 and characters GBK lacks become "?".
    EXPECT_EQ(sysutil::utf8ToGbk(bytes({'a', 0xC3, 'b', 0xE4, 0xB8})), "a?b??");
    EXPECT_EQ(sysutil::utf8ToGbk("\xF0\x9F\x98\x80"), "?");
}

TEST(GbkCodec, AsciiAfterBytesThatFillTheOutputIsKept) {
    // Stray bytes grow four times; ASCII that follows them must still find room
    // (found by the encodings fuzz target: the last byte came out as zero).
    const std::string cases[] = {
        "\xCE\x0A\xFF\xFF\xFF\x0D",
        "\xCE\x0A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + std::string(300, 'x'),
        std::string(40, '\xFF') + std::string(1000, 'a') + std::string(40, '\xFE') + "tail",
    };
    for (const std::string& text : cases) {
        const std::string utf8 = sysutil::gbkToUtf8(text);
        EXPECT_EQ(sysutil::utf8ToGbk(utf8), text) << text.size();
        EXPECT_EQ(utf8.back(), text.back());
    }
}

}  // namespace
}  // namespace quorvane::testing
