// The command-line options of quorvane-admin's commands: "--name value"
// pairs and plain flags, and the connection options every database command
// shares.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/database.h"

namespace quorvane::admin {

struct Options {
    QHash<QString, QString> values;
    QStringList flags;
    QString error;  // the first problem found; empty when the arguments are good
};

// Reads "--name value" pairs for the names in valueOptions and the flags in
// flagOptions; anything else is an error.
Options parseOptions(const QStringList& args, const QStringList& valueOptions,
                     const QStringList& flagOptions = {});

// The connection of --host, --port, --user and --database, with the password
// from QUORVANE_DB_PASSWORD (never the command line). The text of a problem
// (a port that is not a number from 1 to 65535), or nullopt.
std::optional<QString> readServer(const Options& options, db::ServerParams& server);

}  // namespace quorvane::admin
