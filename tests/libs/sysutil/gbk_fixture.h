// Helpers for feeding GBK texts to the library exports.
#pragma once

#include <string>

namespace quorvane::testing {

// The GBK bytes of a UTF-8 text.
std::string gbk(const char* utf8);
// The UTF-8 form of a GBK text, for readable failure messages and comparisons.
std::string utf8(const std::string& gbkBytes);
// A library result as a string; null is the empty text.
inline std::string result(const char* r) {
    return r ? std::string(r) : std::string();
}

}  // namespace quorvane::testing
