// Preparing a server for the system (database and tables) and the rows of a
// full initialisation (the first operator and the default settings rows).
// Shared by the first-run window and the command-line tool.
#pragma once

#include <QString>
#include <QStringList>

#include "db/database.h"

namespace quorvane::db {

enum class PrepareOutcome {
    // No table existed: the database is new (or was created now).
    Fresh,
    // At least one table already existed, or a creation failed.
    AlreadySetUp,
    // The server could not be reached with the given values.
    ConnectFailed,
    // Only the server is to be configured, but the database does not exist.
    DatabaseMissing,
};

struct PrepareResult {
    PrepareOutcome outcome = PrepareOutcome::ConnectFailed;
    QString error;
    bool createdDatabase = false;
    QStringList createdTables;
    // The first index (or the order history or order number table) that could not be created, if any; it does
    // not change the outcome (the searches work without it, only slower).
    QString indexError;
};

// The program's own tables beside the thirteen: the order history, the
// marketplace numbers, the printed waybills, the commit tokens and the
// product codes. Each is made only where it is missing (the order numbers
// and product codes are then filled from the stored orders and products) and
// old commit tokens are cleared. This and prepareDatabase are the only places
// that change the schema: a desk calls it once when its session connects, so
// a database made by an older version gets the tables there, never in the
// middle of other work (on a cluster a statement that changes the schema
// aborts the other desks' open transactions). Returns the first error, empty
// when everything is in place; a desk without the right to create tables
// works on without the missing ones.
QString ensureProgramTables(Database& db);

// Connects without selecting a database, creates the database when it is
// missing (unless configureOnly), creates every missing table in order, adds
// the order history table, the order number table (filled from the stored
// orders), the login token table and the search indexes where they are
// missing, and closes its connection again.
PrepareResult prepareDatabase(const ServerParams& server, const QString& databaseName, bool configureOnly);

struct NewOperator {
    QString login;
    QString password;
    QString displayName;
};

enum class InitialiseOutcome {
    Initialised,
    LoginExists,
    ConnectFailed,
    InsertFailed,
};

struct InitialiseResult {
    InitialiseOutcome outcome = InitialiseOutcome::ConnectFailed;
    QString error;
    // True when the new operator became an administrator (no administrator
    // existed before), false for a plain operator.
    bool administrator = false;
    // Whether the default 'system' and 'bumen' settings rows were added now.
    bool addedSettingsRows = false;
};

// The department texts of the first administrator and of later operators.
inline const QString kAdministratorDepartment = QStringLiteral("综合部");
inline const QString kOperatorDepartment = QStringLiteral("销售部");
// The settings of a new operator: no classic style, no skin, Aero on, ask on close.
inline const QString kNewOperatorConfig = QStringLiteral("0|1|1|2");

// Full initialisation on a server whose database exists (server.database set):
// refuses a login that exists; otherwise, in one transaction, adds the
// operator (an administrator when none exists yet, else a plain operator), its
// settings row, and the default settings rows where they are missing.
InitialiseResult initialiseDatabase(const ServerParams& server, const NewOperator& newOperator);

// True when an operator with that login exists.
bool loginExists(Database& db, const QString& login);

}  // namespace quorvane::db
