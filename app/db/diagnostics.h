// Diagnostics of the database layer: the logging category through which a
// failed statement, transaction step or connection reports the server's error,
// and the log file in the user's data folder that the program and the
// administration tool write the program's own categories to.
//
// A record holds the server's error and the statement text with its "?"
// placeholders, never a bound value (values may be passwords or shop
// passwords) and never the connection password.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace quorvane::db {

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

// The log file grows to this size; then it becomes "<file>.1" (replacing an
// earlier one) and a new file starts.
inline constexpr qint64 kLogFileLimit = 1024 * 1024;

// QUORVANE_LOG_FILE when set, else $XDG_DATA_HOME/quorvane/quorvane.log
// (~/.local/share/quorvane/quorvane.log).
QString logFilePath();

// Writes every message of the "quorvane.*" categories to logFilePath(), and
// hands every message on to the handler that was installed before. A second
// call only changes the size limit.
void installDiagnostics(qint64 limit = kLogFileLimit);

// The server's error text with the values it quotes from a statement (a
// duplicate key, a value a column refused) replaced by "?".
QString redactedServerError(const QString& error);

}  // namespace quorvane::db
