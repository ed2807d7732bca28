/*
 * Generates random login tokens and desk identities as lower-case hexadecimal and keeps only a
 * token's SHA-256 digest in `login_token`, one row per operator and desk. A login is checked by
 * digesting the presented token and comparing it with the stored digest in constant time. Each
 * repository method first asks whether the table exists: without it, matches and store fail, while
 * the two revokes succeed because there is nothing to remove.
 */
#include "db/login_token_repository.h"
#include "db/schema.h"

#include <sodium.h>

#include <QByteArray>

namespace quorvane::db {
namespace {

const QString kTable = QStringLiteral("login_token");

// Yields twice as many hex digits as bytes (32 bytes give 64 digits), or an empty text when
// libsodium cannot be initialised.
QString randomHex(size_t bytes) {
    if (sodium_init() < 0) {
        return {};
    }
    QByteArray random(static_cast<qsizetype>(bytes), '\0');
    randombytes_buf(random.data(), bytes);
    return QString::fromLatin1(random.toHex());
}

// Both texts are hexadecimal digits, so Latin-1 keeps them whole; sodium_memcmp runs only on equal
// lengths and takes the same time wherever the contents differ.
bool sameText(const QString& a, const QString& b) {
    const QByteArray left = a.toLatin1();
    const QByteArray right = b.toLatin1();
    return left.size() == right.size() &&
           sodium_memcmp(left.constData(), right.constData(), static_cast<size_t>(left.size())) == 0;
}

}  // namespace

bool ensureLoginTokenTable(Database& db) {
    return db.run(loginTokenCreateStatement()).ok();
}

QString newLoginToken() {
    return randomHex(32);
}

QString newDeskId() {
    return randomHex(16);
}

QString loginTokenDigest(const QString& token) {
    if (sodium_init() < 0) {
        return {};
    }
    const QByteArray bytes = token.toUtf8();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

bool LoginTokenRepository::matches(const QString& operatorId, const QString& desk, const QString& token) {
    // Any empty argument fails before a statement is sent.
    if (operatorId.isEmpty() || desk.isEmpty() || token.isEmpty() || !db_.tableExists(kTable)) {
        return false;
    }
    Query q = db_.run(QStringLiteral("SELECT `digest` FROM `login_token` WHERE `uid` = ? AND `desk` = ?"),
                      {operatorId, desk});
    // No row for this operator and desk makes next() false, so the token does not match.
    return q.ok() && q.next() && sameText(q.text(QStringLiteral("digest")), loginTokenDigest(token));
}

bool LoginTokenRepository::store(const QString& operatorId, const QString& desk, const QString& token) {
    // The digest is made before the checks, so an empty digest from a failed libsodium start
    // refuses the store.
    const QString digest = loginTokenDigest(token);
    if (operatorId.isEmpty() || desk.isEmpty() || digest.isEmpty() || !db_.tableExists(kTable)) {
        return false;
    }
    return db_
        .run(QStringLiteral(
                 "REPLACE INTO `login_token` (`uid`, `desk`, `digest`, `created`) VALUES (?, ?, ?, NOW())"),
             {operatorId, desk, digest})
        .ok();
}

bool LoginTokenRepository::revokeDesk(const QString& desk) {
    if (desk.isEmpty() || !db_.tableExists(kTable)) {
        // An empty desk or a missing table leaves nothing to remove, which counts as success.
        return true;
    }
    return db_.run(QStringLiteral("DELETE FROM `login_token` WHERE `desk` = ?"), {desk}).ok();
}

bool LoginTokenRepository::revokeOperator(const QString& operatorId) {
    if (!db_.tableExists(kTable)) {
        return true;
    }
    return db_.run(QStringLiteral("DELETE FROM `login_token` WHERE `uid` = ?"), {operatorId}).ok();
}

}  // namespace quorvane::db
