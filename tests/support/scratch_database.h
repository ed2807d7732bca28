// A database of its own on the test server for one test suite: created empty
// on construction and dropped on destruction.
#pragma once

#include <QString>

#include "db/database.h"
#include "support/qt_printers.h"

namespace quorvane::testing {

class ScratchDatabase {
  public:
    // The name is the prefix, the process id and a counter, so that parallel
    // test programs never meet.
    explicit ScratchDatabase(const QString& prefix, bool create = true);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return name_; }
    // Connection values with this database selected.
    db::ServerParams params() const;
    // Connection values without a database selected.
    db::ServerParams serverParams() const;
    // Creates every table of the schema.
    void createSchema();
    // A second, independent connection to this database.
    bool connect(db::Database& db) const;

  private:
    QString name_;
};

}  // namespace quorvane::testing
