/*
 * Writes the program's own log messages to a size-limited file while passing every message on to
 * the handler installed before it. installDiagnostics sets the path and limit in one shared sink
 * and hooks handleMessage into Qt once. handleMessage formats each line of a quorvane.* category,
 * and appendLine writes it under the sink's mutex, moving the file to a .1 copy when it would pass
 * the limit. redactedServerError masks values quoted in server errors before they are logged.
 */
#include "db/diagnostics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

namespace quorvane::db {

Q_LOGGING_CATEGORY(lcDatabase, "quorvane.db")

namespace {

// The one sink every logged line goes through; its mutex orders the writes to the file.
struct LogSink {
    QMutex mutex;
    QString path;
    qint64 limit = kLogFileLimit;
    // The handler Qt had before handleMessage, called for each message after the file step.
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

LogSink& sink() {
    static LogSink instance;
    return instance;
}

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    return "message";
}

// Appends one line, first moving a file that would outgrow the limit aside.
void appendLine(LogSink& s, const QByteArray& line) {
    QFileInfo info(s.path);
    // Example: with a limit of 1000 bytes, a 990-byte file and a 20-byte line, the file becomes
    // path.1 (replacing an older one) and the line starts a new file; an empty file never rotates,
    // so a line longer than the limit is still written.
    if (info.exists() && info.size() > 0 && info.size() + line.size() > s.limit) {
        const QString rotated = s.path + QStringLiteral(".1");
        QFile::remove(rotated);
        QFile::rename(s.path, rotated);
    }
    QDir().mkpath(info.absolutePath());
    QFile file(s.path);
    // Checked before opening, since open creates the file; only a new file gets owner-only
    // permissions.
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    if (created) {
        // The log names statements and servers: for the user's eyes only.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    file.write(line);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogSink& s = sink();
    const QLatin1StringView category(context.category ? context.category : "");
    // Only the program's own categories reach the file; all others are just passed on.
    if (category.startsWith(QLatin1StringView("quorvane."))) {
        const QByteArray line =
            (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
             QLatin1Char(' ') + QLatin1String(levelName(type)) + QLatin1Char(' ') + category +
             QStringLiteral(": ") + message + QLatin1Char('\n'))
                .toUtf8();
        QMutexLocker lock(&s.mutex);
        appendLine(s, line);
    }
    if (s.previous) {
        s.previous(type, context, message);
    }
}

}  // namespace

QString logFilePath() {
    // A non-empty QUORVANE_LOG_FILE replaces the default path under the user's generic data
    // location.
    const QString overridden = qEnvironmentVariable("QUORVANE_LOG_FILE");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quorvane/quorvane.log");
}

void installDiagnostics(qint64 limit) {
    LogSink& s = sink();
    {
        QMutexLocker lock(&s.mutex);
        s.path = logFilePath();
        s.limit = limit;
        // A repeated call only updates the path and the limit; the handler is installed once.
        if (s.installed) {
            return;
        }
        s.installed = true;
    }
    s.previous = qInstallMessageHandler(handleMessage);
}

QString redactedServerError(const QString& error) {
    // "Duplicate entry 'x' for key", "Incorrect integer value: 'x' for column",
    // "Data truncated ... value: 'x'" and the like quote the refused value.
    static const QRegularExpression quotedValue(
        QStringLiteral("(entry|value:?)\\s+'.*?'(?=\\s+(?:for|at)\\b|\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString redacted = error;
    // Example: "Duplicate entry 'abc' for key 'name'" becomes "Duplicate entry '?' for key
    // 'name'"; the lazy match stops at the first quote that is followed by for, at or the end of
    // the text.
    redacted.replace(quotedValue, QStringLiteral("\\1 '?'"));
    return redacted;
}

}  // namespace quorvane::db
