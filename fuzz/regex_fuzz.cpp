// sysutil's regular-expression exports with an arbitrary pattern, options
// and subject. The input is: one byte of options, the pattern up to the first
// zero byte, then the subject. Options whose upper five bits read 10101
// (one input in 32) repeat the subject up to 1 to 2 MB, the size at which a
// search can run out of time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "consume.h"
#include "sysutil/sysutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const int options = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t end = rest.find('\0');
    const std::string pattern(rest.substr(0, end));
    std::string subject(end == std::string_view::npos ? std::string_view() : rest.substr(end + 1));
    if ((options & 0xF8) == 0xA8 && !subject.empty()) {
        const size_t target = (size_t{1} << 20) + (pattern.size() % 9) * (size_t{128} << 10);
        const std::string unit = subject;
        while (subject.size() < target) {
            subject += unit;
        }
    }

    if (!Regular_create(pattern.c_str(), options & 1, (options >> 1) & 1, (options >> 2) & 1)) {
        // A pattern that does not compile leaves no matches to read.
        consume(regular_text(1));
        return 0;
    }
    const int found = regular_search(subject.c_str());
    const int counted = regular_number();
    if (found != counted || found < 0) {
        __builtin_trap();
    }
    // Every match and a few groups, and the indexes just outside them.
    for (int match = 0; match <= found + 1 && match <= 8; ++match) {
        consume(regular_text(match));
        for (int group = -1; group <= 4; ++group) {
            consume(regular_subText(match, group));
        }
    }
    volatile int incomplete = regular_lastIncomplete();
    (void)incomplete;
    return 0;
}
