// The connection values of config.ini's server section, stored enciphered
// with sysutil's credential cipher.
#pragma once

#include <QString>

#include "core/config/ini_file.h"
#include "core/library/sysutil_library.h"
#include "db/database.h"

namespace quorvane::shell {

// Reads and deciphers the five server keys. Missing or undecipherable values
// give the empty text; the port (key "prot") is 0, the client's default, when
// it is empty, not a number or out of range.
db::ServerParams readServerSettings(const core::config::IniFile& config,
                                    core::library::SysutilLibrary& sysutil);

// The port typed in a port field or stored in "prot": its leading number, 0
// when that is not a valid port.
int portNumber(const QString& text);

// Writes the five server keys, each enciphered; portText as typed. False when
// the file cannot be written or the cipher is not available.
bool writeServerSettings(const core::config::IniFile& config, core::library::SysutilLibrary& sysutil,
                         const QString& host, const QString& database, const QString& user,
                         const QString& password, const QString& portText);

// Enciphers again with the shop key the values of config.ini (the server keys
// and the remembered and last logins) that are still enciphered with the
// built-in key of installations from before the shop keys. Nothing happens
// without a shop key. Returns the number of values rewritten.
int reencipherOldValues(const core::config::IniFile& config, core::library::SysutilLibrary& sysutil);

}  // namespace quorvane::shell
