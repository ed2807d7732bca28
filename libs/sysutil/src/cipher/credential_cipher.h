// The credential cipher: authenticated symmetric encryption of short secrets
// into printable text (upper-case hexadecimal) that fits INI values and SQL
// text columns.
//
// The key is a setting, not part of the code: the environment variable
// QUORVANE_CIPHER_KEY, or else the first line of the file "cipher.key" that lies
// beside the library. Every installation that shares a database must use the
// same key.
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

// The key configured for this process (environment, then the key file).
std::string configuredCipherKey();

}  // namespace sysutil
