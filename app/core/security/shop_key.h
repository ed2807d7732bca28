// The shop key: 16 random bytes that encipher the shop's credentials (the
// connection values of config.ini and the shop passwords of the `account`
// table). Each desk keeps it in the user's configuration folder, never in the
// database; other desks of the shop receive it as a join code, a short text in
// groups of four characters that is easy to read out and type.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::core::security {

inline constexpr int kShopKeyBytes = 16;

// A new key from the system's cryptographic random source.
QByteArray newShopKey();

// The key as the cipher library takes it: 32 lower-case hexadecimal digits.
QString shopKeyText(const QByteArray& key);

// The join code of a key: "Q", the 26 base-32 digits of the key and a check
// character, in groups of four joined by "-" (34 characters). The digits are
// 0-9 and the letters without I, L, O and U, so that nothing reads like
// something else.
QString joinCode(const QByteArray& key);

// What a typed join code gives: the key, or the reason it is refused (a
// sentence for the user). Spaces and dashes are ignored, lower case is taken
// as upper case, and O, I and L are read as 0, 1 and 1.
struct JoinCodeReading {
    QByteArray key;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
};
JoinCodeReading readJoinCode(const QString& typed);

// The folder that holds the key file: $XDG_CONFIG_HOME/Quorvane (by default
// ~/.config/Quorvane), and the key file in it.
QString shopKeyFolder();
QString shopKeyPath();

// The key in the key file; nullopt when there is none or it is not a key.
std::optional<QByteArray> readShopKey(const QString& path = shopKeyPath());
// Writes the key file (mode 0600, its folder 0700 when it is created) in
// one step: a reader sees the old file or the new one. The problem is empty
// on success.
QString writeShopKey(const QByteArray& key, const QString& path = shopKeyPath());

// Reads this desk's key file and hands the key to the cipher library. False
// when the desk has no key (values are then enciphered with the built-in key,
// and the library is not touched) or the library cannot take one.
bool useStoredShopKey(library::SysutilLibrary& sysutil, const QString& path = shopKeyPath());

}  // namespace quorvane::core::security
