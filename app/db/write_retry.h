// Running a write again when the server aborted it for another writer.
//
// A deadlock (1213) rolls the whole transaction back; a lock wait that timed
// out (1205) ends the statement while another transaction holds its rows. On
// a cluster a deadlock is also how a commit that lost its certification to
// another server's write is reported. Neither changes anything: the write can
// simply be made again, a bounded number of times, with a short pause that
// lets the other writer finish. Other failures (a refusal, a lost server) are
// returned at once.
#pragma once

#include <QThread>

#include "db/database.h"

namespace quorvane::db {

inline constexpr int kAbortedWriteAttempts = 4;

// Whether a server error means the write was aborted for another writer and
// can be made again as it was.
inline bool isAbortedWrite(int serverError) {
    constexpr int kDeadlock = 1213;
    constexpr int kLockWaitTimeout = 1205;
    return serverError == kDeadlock || serverError == kLockWaitTimeout;
}

// Calls attempt() until failed(result) is false, or the failure is not an
// aborted write (db.lastErrorCode(): begin() clears it, a failed statement
// sets it), or the attempts are used up; returns the last result. attempt()
// runs a whole transaction (or one statement outside a transaction) and
// leaves none open.
template <typename Attempt, typename Failed>
auto retryAborted(Database& db, Attempt attempt, Failed failed) -> decltype(attempt()) {
    for (int n = 1;; ++n) {
        auto result = attempt();
        if (!failed(result) || n >= kAbortedWriteAttempts || !isAbortedWrite(db.lastErrorCode())) {
            return result;
        }
        QThread::msleep(static_cast<unsigned long>(20 * n));
    }
}

// The same for an attempt that returns true when it stored.
template <typename Attempt>
bool retryAborted(Database& db, Attempt attempt) {
    return retryAborted(db, attempt, [](bool stored) { return !stored; });
}

}  // namespace quorvane::db
