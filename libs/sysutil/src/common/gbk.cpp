/*
 * Converts text between GBK and UTF-8 with iconv without losing bytes that do not convert.
 * gbkToUtf8 carries each such byte as the code point kRawByteBase plus the byte, and utf8ToGbk
 * turns those code points back into the same byte, so such bytes survive a round trip. Any other
 * UTF-8 that GBK cannot hold becomes '?'. ASCII-only input, including empty input, is returned
 * unchanged. Each direction keeps one Converter per thread, and that converter is reset before
 * every call.
 */
#include "gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace sysutil {
namespace {

// A byte b is carried as kRawByteBase + b. For b = 0x81 that is U+10FF81, which appendUtf8 writes
// as F4 8F BE 81.
constexpr char32_t kRawByteBase = 0x10FF00;

class Converter {
  public:
    // iconv_open yields (iconv_t)-1 on failure. valid() tests for that value, and the destructor
    // closes only a real descriptor.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in+len) as possible, appending to out. Returns the
    // number of input bytes consumed; stops at the first byte it cannot convert.
    size_t convert(const char* in, size_t len, std::string& out) {
        // Clears any shift state left by an earlier call that stopped midway.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t srcLeft = len;
        char buffer[4096];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, sizeof buffer - dstLeft);
            if (rc == static_cast<size_t>(-1)) {
                // E2BIG only means the 4096-byte buffer is full. Its bytes were already appended,
                // so the loop continues with an empty buffer. Any other error, such as an invalid
                // or incomplete sequence, ends the call.
                if (errno == E2BIG) {
                    continue;
                }
                break;
            }
        }
        return len - srcLeft;
    }

  private:
    iconv_t cd_;
};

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

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
size_t utf8SequenceLength(std::string_view s, size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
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

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        return std::string(gbk);
    }
    // One converter per thread, opened on first use: opening one costs more
    // than converting a page.
    thread_local Converter conv("UTF-8", "GBK");
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    size_t pos = 0;
    while (pos < gbk.size()) {
        // Each round converts up to the first byte iconv rejects. That byte is then carried as a
        // raw code point, and conversion resumes right after it.
        size_t used = conv.valid() ? conv.convert(gbk.data() + pos, gbk.size() - pos, out) : 0;
        pos += used;
        if (pos < gbk.size()) {
            appendUtf8(out, kRawByteBase + static_cast<unsigned char>(gbk[pos]));
            ++pos;
        }
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    thread_local Converter conv("GBK", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t used = conv.valid() ? conv.convert(utf8.data() + pos, utf8.size() - pos, out) : 0;
        pos += used;
        if (pos >= utf8.size()) {
            break;
        }
        char32_t cp = 0;
        size_t len = utf8SequenceLength(utf8, pos, cp);
        if (len == 0) {
            out.push_back('?');
            ++pos;
        } else {
            out.push_back(
                cp >= kRawByteBase && cp <= kRawByteBase + 0xFF ? static_cast<char>(cp - kRawByteBase) : '?');
            pos += len;
        }
    }
    return out;
}

}  // namespace sysutil
