// Percent-escaping of texts for URLs and form bodies, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

// Every byte but ASCII letters and digits becomes %XX (upper-case hex).
std::string percentEncodeBytes(std::string_view text);
// ASCII punctuation, CR, LF and TAB become %XX; non-ASCII GBK characters become
// the escaped bytes of their UTF-8 form; everything else stays.
std::string percentEncodeUtf8(std::string_view gbk);
// Undoes %XX escapes byte-wise; "+" stays "+".
std::string percentDecodeBytes(std::string_view text);

}  // namespace sysutil
