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

}  // namespace quorvane::db
