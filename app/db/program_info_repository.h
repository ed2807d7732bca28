// The database figures of the program information window: the server's
// version, the size of the shop's database and the number of orders.
#pragma once

#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

struct DatabaseFigures {
    // Each is nullopt when its statement failed.
    std::optional<QString> serverVersion;
    // Data and indexes of every table of the current database, in bytes, as
    // the server's table statistics give them.
    std::optional<qint64> sizeBytes;
    std::optional<qint64> orderCount;
};

class ProgramInfoRepository {
  public:
    explicit ProgramInfoRepository(db::Database& db) : db_(db) {}

    DatabaseFigures figures();

  private:
    std::optional<QString> single(const QString& sql);

    db::Database& db_;
};

}  // namespace quorvane::db
