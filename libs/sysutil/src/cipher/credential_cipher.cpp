/*
 * Enciphers short secrets with libsodium's secretbox into upper-case hex text, and exports C entry
 * points that choose between two keys. A shared shop cipher, swapped under a mutex by
 * sysutil_setCipherKey, enciphers whenever it is set. Otherwise a process-wide cipher is used,
 * built once from the environment variable or from the key file beside the library. Deciphering
 * tries the shop cipher first and falls back to the built-in one. The exported functions return
 * whatever pointer the result slot's store gives back for their string.
 */
#include "credential_cipher.h"

#include <dlfcn.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "common/export.h"
#include "common/hex.h"
#include "common/result_slot.h"

namespace sysutil {
namespace {

// Each byte becomes two characters, high nibble first, both indexed into kUpperHexDigits, so n
// bytes give 2n characters.
std::string toHex(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kUpperHexDigits[data[i] >> 4]);
        out.push_back(kUpperHexDigits[data[i] & 0x0F]);
    }
    return out;
}

// Odd lengths are rejected, and so is any pair in which hexDigitValue reports a negative value for
// either character. A valid pair with values 3 and 10 yields the byte 3*16+10 = 58.
std::optional<std::vector<unsigned char>> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> out(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = hexDigitValue(text[2 * i]);
        int lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}

// Strips spaces, tabs, CR and LF from both ends; "  k\r\n" becomes "k", and an all-blank text
// becomes empty.
std::string trimmed(std::string text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// dladdr on this function's own address gives the path of the shared object holding this code; its
// directory part is returned, or "." when the path has no slash. On failure the result is empty,
// and the key file is then looked up as "/cipher.key".
std::string libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname) {
        return {};
    }
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// An empty key or a failed sodium_init leaves usable_ false and key_ all zero; encrypt then
// returns empty text and decrypt nullopt.
CredentialCipher::CredentialCipher(std::string_view keyText) {
    if (keyText.empty() || sodium_init() < 0) {
        return;
    }
    // The configured key text is stretched to the cipher's key size by a hash.
    crypto_generichash(key_, sizeof key_, reinterpret_cast<const unsigned char*>(keyText.data()),
                       keyText.size(), nullptr, 0);
    usable_ = true;
}

std::string CredentialCipher::encrypt(std::string_view plain) const {
    if (!usable_) {
        return {};
    }
    // Layout: nonce first, then the MAC and cipher bytes that crypto_secretbox_easy writes after
    // it. With the 24-byte nonce and 16-byte MAC, a 5-byte secret gives 45 bytes, or 90 hex
    // characters.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A fresh nonce per call means the same secret enciphers to different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key_);
    return toHex(box.data(), box.size());
}

std::optional<std::string> CredentialCipher::decrypt(std::string_view cipherText) const {
    if (!usable_) {
        return std::nullopt;
    }
    auto box = fromHex(cipherText);
    // Anything shorter than nonce plus MAC cannot be a box; an enciphered empty secret is exactly
    // 40 bytes (80 hex characters).
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const size_t plainSize = box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string plain(plainSize, '\0');
    // The tag is checked against the key before success is reported; a nonzero result covers a
    // wrong key, altered bytes or text that was never a box.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES,
                                   box->size() - crypto_secretbox_NONCEBYTES, box->data(), key_) != 0) {
        return std::nullopt;
    }
    return plain;
}

// A set, non-empty environment variable wins over the file, and only the file's first line is
// read. Empty when neither gives a key, which later makes the built-in cipher unusable.
std::string configuredCipherKey() {
    if (const char* env = std::getenv("QUORVANE_CIPHER_KEY"); env && *env) {
        return trimmed(env);
    }
    std::ifstream file(libraryFolder() + "/cipher.key");
    std::string line;
    if (file && std::getline(file, line)) {
        return trimmed(line);
    }
    return {};
}

namespace {

// The key every copy of the library has (cipher.key or QUORVANE_CIPHER_KEY).
// Values of installations from before the shop keys are enciphered with it.
const CredentialCipher& builtInCipher() {
    // The function-local static is initialised once per process, so the key is read only on the
    // first call; later changes to the environment or the file have no effect.
    static const CredentialCipher cipher = [] {
        std::string key = configuredCipherKey();
        if (key.empty()) {
            std::fputs("sysutil: no cipher key configured (QUORVANE_CIPHER_KEY or cipher.key)\n", stderr);
        }
        return CredentialCipher(key);
    }();
    return cipher;
}

// The shop's own key, handed over by the program; it enciphers everything
// once it is set.
std::mutex shopKeyMutex;
// Held by shared_ptr so that a caller copies it under the lock and can keep using that cipher
// while sysutil_setCipherKey replaces it.
std::shared_ptr<const CredentialCipher> shopCipher;

std::shared_ptr<const CredentialCipher> currentShopCipher() {
    std::lock_guard lock(shopKeyMutex);
    return shopCipher;
}

// One slot for each exported function that returns text.
ResultSlot encryptionSlot;
ResultSlot decryptSlot;

}  // namespace

std::optional<std::string> decipherWithShopOrBuiltInKey(std::string_view cipherText) {
    // Both ciphers authenticate: a value of the other key fails the tag check
    // (a chance of 2^-128), so trying one after the other tells them apart.
    if (auto shop = currentShopCipher()) {
        // If the shop key fails, the built-in key is still tried below.
        if (auto plain = shop->decrypt(cipherText)) {
            return plain;
        }
    }
    return builtInCipher().decrypt(cipherText);
}

}  // namespace sysutil

// An empty text clears the shop cipher, and Encryption falls back to the built-in key. The new
// cipher is built before the lock is taken, so the lock only covers the pointer swap.
SYSUTIL_EXPORT void QUORVANE_CALL sysutil_setCipherKey(const char* keyText) {
    std::string text = sysutil::argText(keyText);
    std::shared_ptr<const sysutil::CredentialCipher> cipher;
    if (!text.empty()) {
        cipher = std::make_shared<const sysutil::CredentialCipher>(text);
    }
    std::lock_guard lock(sysutil::shopKeyMutex);
    sysutil::shopCipher = std::move(cipher);
}

// Returns 1 when the shop key opens the text, 2 when only the built-in key does, and 0 when
// neither does; the shop key is checked first.
SYSUTIL_EXPORT int QUORVANE_CALL sysutil_cipherKeyOf(const char* cipher) {
    const std::string text = sysutil::argText(cipher);
    if (auto shop = sysutil::currentShopCipher(); shop && shop->decrypt(text)) {
        return 1;
    }
    return sysutil::builtInCipher().decrypt(text) ? 2 : 0;
}

// With an unusable cipher, encrypt yields empty text, so an empty string is stored and returned.
SYSUTIL_EXPORT const char* QUORVANE_CALL Encryption(const char* plain) {
    auto shop = sysutil::currentShopCipher();
    const sysutil::CredentialCipher& cipher = shop ? *shop : sysutil::builtInCipher();
    return sysutil::encryptionSlot.store(cipher.encrypt(sysutil::argText(plain)));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL Decrypt(const char* cipher) {
    std::string text = sysutil::argText(cipher);
    // Empty input is answered with empty text without trying either key.
    if (text.empty()) {
        return sysutil::decryptSlot.store(std::string());
    }
    auto plain = sysutil::decipherWithShopOrBuiltInKey(text);
    // Up to the first zero byte, as a text result always is.
    std::string value = plain.value_or(std::string());
    value.resize(std::strlen(value.c_str()));
    return sysutil::decryptSlot.store(std::move(value));
}
