// A prepared statement run through the MariaDB client library itself on the
// shared connection, for results too large for Qt SQL's per-field
// conversions: values are bound as in Database::run, every field is fetched as
// text by the client library, and the rows are read forward once.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include "db/database.h"

namespace quorvane::db {

class NativeResult {
  public:
    NativeResult();
    ~NativeResult();
    NativeResult(NativeResult&&) noexcept;
    NativeResult& operator=(NativeResult&&) noexcept;

    bool ok() const;
    const QString& error() const;
    // The server's error number when running the statement failed (0 when
    // it ran, or failed before reaching the server).
    int errorCode() const;
    // The number of rows of the result.
    int size() const;
    // The position of the first field of that name, -1 when there is none.
    int column(const QString& name) const;
    bool next();
    // A field of the current row as text (date-times as "YYYY-MM-DD HH:MM:SS");
    // empty when NULL.
    QString text(int column) const;
    bool isNull(int column) const;
    // Releases the statement and its rows.
    void release();

  private:
    friend NativeResult runNative(Database& db, const QString& sql, const QVariantList& values);
    struct State;
    std::unique_ptr<State> state_;
};

// Prepares, binds and runs a statement on the connection of db and stores its
// rows on the client.
NativeResult runNative(Database& db, const QString& sql, const QVariantList& values = {});

// What a LOAD DATA LOCAL INFILE statement did.
struct LocalLoad {
    bool ok = false;
    QString error;
    qulonglong rows = 0;
    // The first of the server's warnings; a load with warnings is not ok:
    // a local load turns refused values into warnings, and a value the
    // server changed must not be stored silently.
    unsigned int warnings = 0;
    // The server keeps local loads off (its local_infile setting).
    bool notAllowed = false;
};

// Runs a LOAD DATA LOCAL INFILE statement on the connection of db whose file
// is named `name` in the statement, sending `data` from memory as that file.
// Only this call serves a file, and only that name: see refuseLocalFiles.
LocalLoad loadLocalData(Database& db, const QString& sql, const QByteArray& name, const QByteArray& data);

// The client library would otherwise send any file of the desk that a
// server asks for in answer to a statement; every connection refuses such
// requests, except the one loadLocalData makes itself.
void refuseLocalFiles(Database& db);

}  // namespace quorvane::db
