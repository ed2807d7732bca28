/*
 * Parses quorvane-admin's "--name value" options and flags, and turns the shared connection
 * options into server parameters.
 */
#include "options.h"

namespace quorvane::admin {

// Arguments are read left to right. The first unknown argument, or a value option at the end with
// no value after it, stops parsing and sets error; what was read up to that point stays. A value
// option given twice keeps the last value, e.g. --port 1 --port 2 gives "2".
Options parseOptions(const QStringList& args, const QStringList& valueOptions,
                     const QStringList& flagOptions) {
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (flagOptions.contains(arg)) {
            options.flags << arg;
        } else if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                options.error = QStringLiteral("%1 needs a value").arg(arg);
                return options;
            }
            // ++i consumes the next argument whatever it looks like, so "--host --user" takes
            // "--user" as the host.
            options.values.insert(arg, args[++i]);
        } else {
            options.error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return options;
        }
    }
    return options;
}

std::optional<QString> readServer(const Options& options, db::ServerParams& server) {
    server.host = options.values.value(QStringLiteral("--host"));
    server.user = options.values.value(QStringLiteral("--user"));
    server.password = qEnvironmentVariable("QUORVANE_DB_PASSWORD");
    server.database = options.values.value(QStringLiteral("--database"));
    const QString portText = options.values.value(QStringLiteral("--port"));
    // Without --port, server.port keeps the value it already had. "0", "70000" or "abc" all return
    // the error text.
    if (!portText.isEmpty()) {
        bool ok = false;
        server.port = portText.toInt(&ok);
        if (!ok || server.port <= 0 || server.port > 65535) {
            return QStringLiteral("--port must be a number from 1 to 65535");
        }
    }
    return std::nullopt;
}

}  // namespace quorvane::admin
