// Conversion between GBK bytes and UTF-8, by table look-up. The tables are
// generated from the C library's iconv at build time, so a text converts
// exactly as iconv would convert it, several times faster.
//
// Bytes that are not valid GBK are carried through as code points of the
// supplementary private use area (U+10FF00 + byte), so that a text survives the
// round trip GBK -> UTF-8 -> GBK byte for byte whatever it holds.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

std::string gbkToUtf8(std::string_view gbk);
// Characters that GBK cannot represent, and malformed UTF-8 bytes, become "?".
std::string utf8ToGbk(std::string_view utf8);

}  // namespace sysutil
