// Hexadecimal digits, as the escapes and the cipher text write them.
#pragma once

namespace sysutil {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Value of a hex digit in either case, or -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace sysutil
