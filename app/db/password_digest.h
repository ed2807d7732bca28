// Operator password digests: Argon2id strings. Digests of an older form (32
// hexadecimal digits, the MD5 of the password's GBK bytes) are still accepted
// when checking, so that the login can replace them.
#pragma once

#include <QString>

namespace quorvane::db {

enum class PasswordCheck {
    Mismatch,
    Match,
    // Matches an old MD5 digest: the caller should store a new digest.
    MatchOutdated,
};

// A new Argon2id digest of the password (at most 100 characters). Empty only
// when the system refuses the memory the digest needs.
QString passwordDigest(const QString& password);
PasswordCheck checkPassword(const QString& password, const QString& storedDigest);
// The old MD5 form, kept for checking and for tests of the upgrade.
QString legacyPasswordDigest(const QString& password);

}  // namespace quorvane::db
