#include "db/connection_control.h"

#include <QString>

namespace quorvane::db {

std::optional<qint64> sessionId(Database& db) {
    Query q = db.run(QStringLiteral("select connection_id() as `session`"));
    if (!q.next()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = q.text(QStringLiteral("session")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool stopStatementOf(Database& db, qint64 session) {
    // KILL takes no placeholder; the id is a number written by the program.
    Query q = db.run(QStringLiteral("kill query %1").arg(session));
    // A session that has ended meanwhile is as good as stopped.
    return q.ok() || q.errorCode() == 1094;
}

}  // namespace quorvane::db
