// The lines whose colour the operator left open ("无要求"). Such a line is
// stored with a variant picked for it, like any catalogue line; this table of
// its own (`order_line_any_colour`, the ids of those lines) remembers that the
// colour was picked rather than asked for, so the detail pane can say so
// ("无要求→黑色") while documents and the warehouse see the picked colour.
// The line columns keep their meaning. The database setup makes the table
// beside the first-run tables; without it nothing is marked and nothing fails.
#pragma once

#include <QSet>
#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

inline const QString kAnyColourTable = QStringLiteral("order_line_any_colour");

// Creates the table where it is missing.
bool ensureAnyColourTable(Database& db);

class AnyColourRepository {
  public:
    explicit AnyColourRepository(Database& db) : db_(db) {}

    // Whether the table exists (asked once).
    bool available();
    // Marks the line this connection inserted last.
    bool markInsertedLine();
    // Marks a stored line, or takes its mark away.
    bool setMark(const QString& lineId, bool anyColour);
    // The marked lines of an order (none without the table); nullopt when the
    // statement fails.
    std::optional<QSet<QString>> markedLines(const QString& orderId);

  private:
    Database& db_;
    std::optional<bool> available_;
};

}  // namespace quorvane::db
