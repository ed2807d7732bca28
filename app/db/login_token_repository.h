// The remembered logins of the desks: instead of an operator's password, a
// desk that remembers a login keeps a random login token (enciphered in its
// config.ini), and the table `login_token` keeps the token's digest for that
// operator and desk. A token logs in only while its row exists: a new
// password, the deletion of the operator and "忘记此电脑" remove it.
#pragma once

#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// Creates the table where it is missing; false when that fails (a desk
// without the right to create tables then remembers login names only).
bool ensureLoginTokenTable(Database& db);

// A new login token: 32 random bytes as 64 lower-case hexadecimal digits.
QString newLoginToken();
// A new desk identity: 16 random bytes as 32 lower-case hexadecimal digits.
QString newDeskId();
// The digest kept for a token (SHA-256, 64 hexadecimal digits).
QString loginTokenDigest(const QString& token);

class LoginTokenRepository {
  public:
    explicit LoginTokenRepository(Database& db) : db_(db) {}

    // Whether the token is the one stored for the operator on the desk; false
    // also when the table or the row is missing or the statement fails.
    bool matches(const QString& operatorId, const QString& desk, const QString& token);
    // Keeps the digest of the token for the operator on the desk, replacing
    // the one it had.
    bool store(const QString& operatorId, const QString& desk, const QString& token);
    // Removes the tokens of every operator on the desk.
    bool revokeDesk(const QString& desk);
    // Removes the tokens of the operator on every desk. True when there is
    // nothing to remove (no table).
    bool revokeOperator(const QString& operatorId);

  private:
    Database& db_;
};

}  // namespace quorvane::db
