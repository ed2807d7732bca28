#include "page_text.h"

#include <cstring>

namespace spot {
namespace {

bool isAsciiLetter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// How often a byte turns up in pages, roughly: the rarer, the fewer candidate
// positions a scan for it stops at.
int commonness(unsigned char c) {
    if (c >= 0x80) {
        return 0;  // a Chinese character of a label
    }
    switch (c) {
        case ' ':
            return 5;
        case '<':
        case '>':
            return 4;
        case '"':
        case '=':
        case '/':
            return 3;
        default:
            return 1;
    }
}

// True when the marker matches at text: its ASCII letters in either case. A byte
// that follows a GBK lead byte in the marker is the second half of a Chinese
// character and compares as it is.
bool matchesIgnoringCase(const char* text, std::string_view marker) {
    bool trail = false;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto m = static_cast<unsigned char>(marker[i]);
        if (c != m && (trail || !isAsciiLetter(m) || (c | 0x20) != (m | 0x20))) {
            return false;
        }
        trail = !trail && m >= 0x81;
    }
    return true;
}

// Position of the first occurrence at or after from, ignoring the case of the
// marker's ASCII letters. The scan jumps from one occurrence of the marker's
// rarest byte that has no case (its anchor) to the next.
std::size_t findIgnoringCase(std::string_view text, std::string_view marker, std::size_t from) {
    const std::size_t length = marker.size();
    if (length > text.size() || from > text.size() - length) {
        return npos;
    }
    std::size_t anchor = npos;
    for (std::size_t i = 0; i < length; ++i) {
        const auto m = static_cast<unsigned char>(marker[i]);
        if (!isAsciiLetter(m) &&
            (anchor == npos || commonness(m) < commonness(static_cast<unsigned char>(marker[anchor])))) {
            anchor = i;
        }
    }
    const std::size_t last = text.size() - length;
    const char* data = text.data();
    for (std::size_t pos = from; pos <= last; ++pos) {
        if (anchor != npos) {
            const void* hit = std::memchr(data + pos + anchor, marker[anchor], last - pos + 1);
            if (!hit) {
                return npos;
            }
            pos = static_cast<std::size_t>(static_cast<const char*>(hit) - data) - anchor;
        }
        if (matchesIgnoringCase(data + pos, marker)) {
            return pos;
        }
    }
    return npos;
}

}  // namespace

std::size_t find(std::string_view text, std::string_view marker, std::size_t from, Case mode) {
    if (from > text.size()) {
        return npos;
    }
    if (mode == Case::IgnoreAscii && !marker.empty()) {
        return findIgnoringCase(text, marker, from);
    }
    if (marker.empty()) {
        return from;
    }
    if (marker.size() > text.size() - from) {
        return npos;  // also keeps an empty text's null data away from memmem
    }
    const void* hit = memmem(text.data() + from, text.size() - from, marker.data(), marker.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

std::size_t findLast(std::string_view text, std::string_view marker) {
    return text.rfind(marker);
}

bool contains(std::string_view text, std::string_view marker) {
    return find(text, marker) != npos;
}

std::string_view cut(std::string_view text, std::size_t begin, std::size_t end) {
    if (begin == npos || end == npos || end < begin || end > text.size()) {
        return {};
    }
    return text.substr(begin, end - begin);
}

std::string_view between(std::string_view text, std::string_view a, std::string_view b, Case mode) {
    const std::size_t start = find(text, a, 0, mode);
    if (start == npos) {
        return {};
    }
    return cut(text, start + a.size(), find(text, b, start, mode));
}

std::string_view afterUpToFirst(std::string_view text, std::string_view a, std::string_view b) {
    const std::size_t start = find(text, a);
    if (start == npos) {
        return {};
    }
    return cut(text, start + a.size(), find(text, b));
}

std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string removeAll(std::string_view text, std::string_view what) {
    if (what.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit = find(text, what); hit != npos; hit = find(text, what, pos)) {
        out.append(text.substr(pos, hit - pos));
        pos = hit + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace spot
