// sysutil's web encodings, its GBK conversion and Decrypt on arbitrary bytes,
// with the round trips they promise checked on every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gbk/gbk.h"
#include "sysutil/sysutil.h"

namespace {

std::string copy(const char* text) {
    return text ? std::string(text) : std::string();
}

void require(bool holds, const char* what, std::string_view input) {
    if (!holds) {
        std::fprintf(stderr, "round trip broken: %s (input of %zu bytes)\n", what, input.size());
        std::abort();
    }
}

// Text that GBK holds: every byte sequence converts to a character (none is
// carried through as a stray byte).
bool isGbkText(std::string_view utf8) {
    return utf8.find("\xF4\x8F") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The converter keeps any bytes through GBK -> UTF-8 -> GBK.
    const std::string utf8 = sysutil::gbkToUtf8(bytes);
    require(sysutil::utf8ToGbk(utf8) == bytes, "utf8ToGbk(gbkToUtf8(x))", bytes);

    // The exports take a terminated text: the bytes up to the first zero.
    const std::string text(bytes.substr(0, bytes.find('\0')));
    const std::string escaped = copy(webCode(text.c_str()));
    require(copy(urlCode(text.c_str())) == escaped, "urlCode(x) == webCode(x)", bytes);
    require(copy(webDecode(escaped.c_str())) == text, "webDecode(webCode(x))", bytes);

    const std::string escapedUtf8 = copy(webCodeUTF8(text.c_str()));
    const std::string decodedUtf8 = copy(webDecodeUTF8(escapedUtf8.c_str()));
    if (isGbkText(sysutil::gbkToUtf8(text))) {
        require(decodedUtf8 == text, "webDecodeUTF8(webCodeUTF8(x)) for GBK text", bytes);
    }
    // Decoding what was never encoded must merely return.
    copy(webDecode(text.c_str()));
    copy(webDecodeUTF8(text.c_str()));

    // Decrypt of anything returns; Encryption's output deciphers back.
    copy(Decrypt(text.c_str()));
    if (text.size() <= 64) {
        const std::string cipher = copy(Encryption(text.c_str()));
        require(copy(Decrypt(cipher.c_str())) == text, "Decrypt(Encryption(x))", bytes);
    }
    return 0;
}
