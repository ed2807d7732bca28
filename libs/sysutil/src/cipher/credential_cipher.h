// The credential cipher: authenticated symmetric encryption of short secrets
// into printable text (upper-case hexadecimal) that fits INI values and SQL
// text columns.
//
// Two keys: the shop's own key, which the program hands over at start
// (sysutil_setCipherKey), enciphers; the built-in key (the environment variable
// QUORVANE_CIPHER_KEY, or else the first line of the file "cipher.key" beside
// the library) is what installations without a shop key used, and its values
// still decipher. Every desk that shares a database uses the same shop key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sysutil {

class CredentialCipher {
  public:
    // keyText is the configured key; an empty key makes the cipher unusable.
    explicit CredentialCipher(std::string_view keyText);

    bool usable() const { return usable_; }
    // Enciphers the bytes of plain; a fresh random nonce each time. Empty when
    // the cipher is unusable.
    std::string encrypt(std::string_view plain) const;
    // Deciphers what encrypt produced; nullopt for text that is not a cipher
    // text of this key (wrong format, wrong key or tampered).
    std::optional<std::string> decrypt(std::string_view cipherText) const;

  private:
    unsigned char key_[32] = {};
    bool usable_ = false;
};

// The built-in key of this process (environment, then the key file).
std::string configuredCipherKey();

// Deciphers with the shop key, if one is set, and else or failing that with
// the built-in key; nullopt when neither opens the value.
std::optional<std::string> decipherWithShopOrBuiltInKey(std::string_view cipherText);

}  // namespace sysutil
