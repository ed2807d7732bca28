// The HTTP exports: the response body as text or as bytes.
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/export.h"
#include "common/result_slot.h"
#include "http/transfer.h"

namespace {

// The slot of the byte export. The bytes are preceded by two 32-bit
// little-endian words: the value 1, then the length of the bytes; the returned
// pointer addresses the first byte. An empty or failed result has length 0.
class ByteResultSlot {
  public:
    const char* store(const std::string& bytes) {
        const size_t size = bytes.size();
        auto block = std::make_unique<unsigned char[]>(kHeader + size + 1);
        putWord(block.get(), 1);
        putWord(block.get() + 4, static_cast<uint32_t>(size));
        if (size > 0) {
            std::memcpy(block.get() + kHeader, bytes.data(), size);
        }
        block[kHeader + size] = 0;
        block_ = std::move(block);
        return reinterpret_cast<const char*>(block_.get() + kHeader);
    }

  private:
    static constexpr size_t kHeader = 8;
    static void putWord(unsigned char* at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            at[i] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
    std::unique_ptr<unsigned char[]> block_;
};

sysutil::ResultSlot httpPostTextSlot;
ByteResultSlot httpPostByteSlot;

}  // namespace

// The arguments are copied before the request; the slot is replaced only when
// the request has completed, so a nested call made by the event pump during the
// transfer neither sees nor disturbs this call's result.
SYSUTIL_EXPORT const char* QUORVANE_CALL httpPostText(const char* url, const char* method, const char* body) {
    const std::string urlText = sysutil::argText(url);
    const std::string methodText = sysutil::argText(method);
    const std::string bodyText = sysutil::argText(body);
    auto response = sysutil::httpRequest(urlText, methodText, bodyText);
    std::string text = response ? std::move(*response) : std::string();
    // The text ends at the first zero byte.
    text.resize(std::strlen(text.c_str()));
    return httpPostTextSlot.store(std::move(text));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL httpPostByte(const char* url, const char* method, const char* body) {
    const std::string urlText = sysutil::argText(url);
    const std::string methodText = sysutil::argText(method);
    const std::string bodyText = sysutil::argText(body);
    auto response = sysutil::httpRequest(urlText, methodText, bodyText);
    return httpPostByteSlot.store(response ? *response : std::string());
}

SYSUTIL_EXPORT int QUORVANE_CALL sysutil_httpFailure(void) {
    return static_cast<int>(sysutil::lastHttpFailure());
}
