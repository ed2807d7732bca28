// Telling the server's sessions apart and stopping a statement that another
// connection runs: a long read that nobody waits for any more is cut short
// instead of keeping its connection (and the server) busy.
#pragma once

#include <QtGlobal>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// The server's error number of a statement that another session stopped.
inline constexpr int kStatementInterrupted = 1317;

// The server's id of the session of db; nullopt when it cannot be read.
std::optional<qint64> sessionId(Database& db);

// Stops the statement the session with this id runs now (the session itself
// stays open); true when the server accepted the request, also when the
// session was idle by then.
bool stopStatementOf(Database& db, qint64 session);

}  // namespace quorvane::db
