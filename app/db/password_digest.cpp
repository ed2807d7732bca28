/*
 * Makes and checks operator password digests over the password's GBK bytes, and new digests are
 * libsodium Argon2 strings at its interactive limits. checkPassword picks its path by the shape of
 * the stored digest: 32 hex digits take the MD5 comparison, text starting with "$argon2" takes
 * libsodium's verification, and anything else is a mismatch.
 */
#include "db/password_digest.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sodium.h>

#include "core/text/gbk_text.h"

namespace quorvane::db {
namespace {

bool sodiumReady() {
    // The static runs sodium_init once per process and keeps a failed start, so from then on
    // digests come back empty and Argon2 checks fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

QString passwordDigest(const QString& password) {
    if (!sodiumReady()) {
        return {};
    }
    const QByteArray bytes = core::text::toGbk(password);
    // crypto_pwhash_STRBYTES holds the NUL-terminated ASCII string that fromLatin1 copies.
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    return QString::fromLatin1(digest);
}

QString legacyPasswordDigest(const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash(core::text::toGbk(password), QCryptographicHash::Md5).toHex());
}

PasswordCheck checkPassword(const QString& password, const QString& storedDigest) {
    static const QRegularExpression md5Form(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (md5Form.match(storedDigest).hasMatch()) {
        // The comparison ignores case because a stored hex digest may be upper case, while toHex
        // gives lower case.
        return storedDigest.compare(legacyPasswordDigest(password), Qt::CaseInsensitive) == 0
                   ? PasswordCheck::MatchOutdated
                   : PasswordCheck::Mismatch;
    }
    if (!sodiumReady() || !storedDigest.startsWith(QLatin1String("$argon2"))) {
        return PasswordCheck::Mismatch;
    }
    const QByteArray stored = storedDigest.toLatin1();
    const QByteArray bytes = core::text::toGbk(password);
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0
               ? PasswordCheck::Match
               : PasswordCheck::Mismatch;
}

}  // namespace quorvane::db
