// The sales of the catalogue over a range of payment days: the order lines of
// the range read with one statement and summed by the rules in core (each
// amount through the order rule the detail pane and the documents use, the
// distinct orders counted per variant, product, group and overall). Temporary
// orders (status 0) are left out; free-text lines are summed under their own
// name.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "core/products/sales_statistics.h"
#include "db/database.h"

namespace quorvane::db {

class SalesStatisticsRepository {
  public:
    explicit SalesStatisticsRepository(Database& db) : db_(db) {}

    // The statistics of the orders paid from the first to the last day (both
    // whole days); nullopt when the statement fails (problem() tells why).
    std::optional<core::products::SalesStatistics> statistics(const QDate& from, const QDate& to);

    const QString& problem() const { return problem_; }

  private:
    Database& db_;
    QString problem_;
};

}  // namespace quorvane::db
