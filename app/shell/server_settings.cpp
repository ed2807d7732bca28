/*
 * Reads, writes and re-enciphers the connection values kept in config.ini, with every stored value
 * passing through sysutil's cipher on the way in and out. readServerSettings deciphers the five
 * server keys and turns "prot" into a port through portNumber. writeServerSettings enciphers and
 * writes the keys one by one and stops at the first failure. reencipherOldValues rewrites values
 * of both the server and setup sections that still carry the built-in key, and does so only while
 * a shop key is in use.
 */
#include "shell/server_settings.h"

#include "core/settings/settings_text.h"

namespace quorvane::shell {
namespace {

const QString kServer = QStringLiteral("server");

}  // namespace

int portNumber(const QString& text) {
    const int port = core::settings::leadingNumber(text);
    // Any result outside 1..65535 gives 0; for example, 0 or 70000 both give 0.
    return port > 0 && port <= 65535 ? port : 0;
}

db::ServerParams readServerSettings(const core::config::IniFile& config,
                                    core::library::SysutilLibrary& sysutil) {
    // A missing or empty stored value never reaches decrypt and gives the empty text.
    auto value = [&](const char* key) {
        const QString stored = config.read(kServer, QString::fromLatin1(key), QString());
        return stored.isEmpty() ? QString() : sysutil.decrypt(stored);
    };
    db::ServerParams params;
    params.host = value("IP");
    params.user = value("user");
    params.password = value("pass");
    params.port = portNumber(value("prot"));
    params.database = value("database");
    return params;
}

bool writeServerSettings(const core::config::IniFile& config, core::library::SysutilLibrary& sysutil,
                         const QString& host, const QString& database, const QString& user,
                         const QString& password, const QString& portText) {
    // Keys are written in this order, so a failure part-way leaves the keys before it already
    // rewritten.
    const std::pair<const char*, QString> values[] = {
        {"IP", host}, {"database", database}, {"user", user}, {"pass", password}, {"prot", portText}};
    for (const auto& [key, plain] : values) {
        const QString enciphered = sysutil.encryption(plain);
        // The cipher always gives text, even for an empty value; none means no key.
        if (enciphered.isEmpty()) {
            return false;
        }
        if (!config.write(kServer, QString::fromLatin1(key), enciphered)) {
            return false;
        }
    }
    return true;
}

int reencipherOldValues(const core::config::IniFile& config, core::library::SysutilLibrary& sysutil) {
    using CipherKey = core::library::SysutilLibrary::CipherKey;
    // Only a desk with a shop key has anything better to offer.
    if (sysutil.cipherKeyOf(sysutil.encryption(QStringLiteral("probe"))) != CipherKey::Shop) {
        return 0;
    }
    const std::pair<const char*, const char*> enciphered[] = {
        {"server", "IP"},   {"server", "database"}, {"server", "user"},
        {"server", "pass"}, {"server", "prot"},     {"setup", "user"},
        {"setup", "pass"},  {"setup", "lastlogin"}, {"setup", "token"}};
    int changed = 0;
    for (const auto& [section, key] : enciphered) {
        const QString stored = config.read(QString::fromLatin1(section), QString::fromLatin1(key), QString());
        // Empty values and values already under another key are skipped, so a second run rewrites
        // nothing.
        if (stored.isEmpty() || sysutil.cipherKeyOf(stored) != CipherKey::BuiltIn) {
            continue;
        }
        const QString again = sysutil.encryption(sysutil.decrypt(stored));
        // A value counts only when the new cipher text is non-empty and the write succeeds.
        if (!again.isEmpty() && config.write(QString::fromLatin1(section), QString::fromLatin1(key), again)) {
            ++changed;
        }
    }
    return changed;
}

}  // namespace quorvane::shell
