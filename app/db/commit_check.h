// Finding out what a commit did when its answer never came.
//
// When the connection is lost while COMMIT is on its way (the server died,
// froze or the network broke), the transaction may or may not have been
// stored: the server may have committed it before the answer was lost, or may
// still commit it when it wakes up. Saying "nothing stored" then can be a lie.
//
// A save that must tell the truth places a token in its own transaction: one
// row of `commit_token` with a fresh random value. When its commit is answered
// with a lost connection, a new connection first makes sure the old one is
// gone (killing it when the server still runs it, so it cannot commit later),
// then looks the token up: found means stored, missing means not stored.
// When the server cannot be reached for that, the outcome stays unknown and
// the caller says what to check.
#pragma once

#include <QString>

#include "db/database.h"

namespace quorvane::db {

inline const QString kCommitTokenTable = QStringLiteral("commit_token");

enum class CommitOutcome {
    Stored,
    NotStored,
    // The connection was lost at the commit and the server could not be
    // asked afterwards: the transaction may or may not be stored.
    Unknown,
};

class CommitToken {
  public:
    // Inside the open transaction of db: stores a token row. False when the
    // statement failed (the transaction should then be rolled back); true
    // without the table (the outcome of a lost commit is then unknown).
    bool place(Database& db);

    // Commits db's transaction. A commit the server refused (or that was
    // never sent) is NotStored; one whose answer was lost is looked up as
    // described above.
    CommitOutcome commit(Database& db);

  private:
    // After a lost commit: the outcome, from a new connection to the server.
    CommitOutcome lookUp(const ServerParams& params) const;

    QString token_;
    qint64 connectionId_ = 0;
};

}  // namespace quorvane::db
