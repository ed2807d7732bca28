#include "db/commit_check.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>

#include <chrono>

#include "db/diagnostics.h"
#include "db/schema.h"

namespace quorvane::db {

bool CommitToken::place(Database& db) {
    token_.clear();
    connectionId_ = 0;
    Query id = db.run(QStringLiteral("SELECT CONNECTION_ID() AS `id`"));
    if (!id.ok() || !id.next()) {
        return false;
    }
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Query placed =
        db.run(QStringLiteral("INSERT INTO `commit_token` (`token`, `made`) VALUES (?, NOW())"), {token});
    if (!placed.ok()) {
        // A database whose setup has not made the table yet: the save goes
        // on without a token (an error of one statement leaves the
        // transaction as it was), and a lost commit stays unknown.
        constexpr int kNoSuchTable = 1146;
        return placed.errorCode() == kNoSuchTable && !db.transactionLost();
    }
    connectionId_ = id.value(QStringLiteral("id")).toLongLong();
    token_ = token;
    return true;
}

CommitOutcome CommitToken::commit(Database& db) {
    if (db.commit()) {
        return CommitOutcome::Stored;
    }
    // The server answered (a deadlock, a refused certification) or the commit
    // was never sent: nothing of the transaction is stored.
    if (!db.connectionLost()) {
        return CommitOutcome::NotStored;
    }
    if (token_.isEmpty()) {
        return CommitOutcome::Unknown;
    }
    const CommitOutcome outcome = lookUp(db.params());
    qCWarning(lcDatabase).noquote() << "the connection was lost at a commit; looked up afterwards:"
                                    << (outcome == CommitOutcome::Stored      ? "stored"
                                        : outcome == CommitOutcome::NotStored ? "not stored"
                                                                              : "unknown");
    return outcome;
}

CommitOutcome CommitToken::lookUp(const ServerParams& params) const {
    Database fresh;
    if (!fresh.open(params)) {
        return CommitOutcome::Unknown;
    }
    // The old connection may still be at work on the server (the server froze
    // and woke up, or only the network broke): it is ended first, so that it
    // cannot commit after the look-up.
    const QDeadlineTimer deadline{std::chrono::seconds{statementTimeoutSeconds()}};
    for (;;) {
        Query running = fresh.run(
            QStringLiteral("SELECT COUNT(*) AS `n` FROM information_schema.PROCESSLIST WHERE `ID` = ?"),
            {connectionId_});
        if (!running.ok() || !running.next()) {
            return CommitOutcome::Unknown;
        }
        if (running.integer(QStringLiteral("n")) == 0) {
            break;
        }
        if (deadline.hasExpired()) {
            return CommitOutcome::Unknown;
        }
        // An id the server gave is a number: it cannot change the statement.
        fresh.run(QStringLiteral("KILL CONNECTION %1").arg(connectionId_));
        QThread::msleep(100);
    }
    Query found =
        fresh.run(QStringLiteral("SELECT 1 AS `v` FROM `commit_token` WHERE `token` = ?"), {token_});
    if (!found.ok()) {
        return CommitOutcome::Unknown;
    }
    return found.next() ? CommitOutcome::Stored : CommitOutcome::NotStored;
}

}  // namespace quorvane::db
