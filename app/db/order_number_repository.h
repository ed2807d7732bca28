// The marketplace numbers of the stored orders, one row per number with a
// unique key, beside the thirteen tables. The duplicate check reads the
// orders themselves; this table is what makes two desks saving one number at
// the same moment safe wherever they are connected: a named lock lives on
// one server only, whereas the unique key refuses the second row on a single
// server (duplicate key) and on a cluster (the second commit fails its
// certification). Every save that stores, changes, merges or deletes numbers
// keeps the rows in step in its own transaction.
//
// A number's row points to the oldest order that holds it. Rows are keyed by
// the single numbers of a merged value "A|B", blanks around them left out,
// with the collation of `order`.`t_order`, so they decide as the duplicate
// check does. A database prepared before the table, or written by desks that
// do not know it, keeps working: the duplicate check still reads the orders,
// and every write here first checks that the table is there.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

inline const QString kOrderNumberTable = QStringLiteral("order_number");

// Creates the table when it is missing and fills it from the stored orders
// while it holds no row; false when a statement failed.
bool ensureOrderNumberTable(Database& db);

// Whether a server error means that another desk's write of the same row
// came first: a duplicate key, a deadlock (which is also how a cluster
// reports a commit that failed its certification) or a lock wait that timed
// out. The save is then rolled back and may be tried again.
bool isWriteConflict(int serverError);

// The numbers of a t_order value as rows of the table: the single numbers,
// trimmed, without empty ones and without repeats (compared without case, as
// the column does).
QStringList orderNumberKeys(const QString& numbers);

class OrderNumberRepository {
  public:
    explicit OrderNumberRepository(Database& db) : db_(db) {}

    // Whether the table exists (looked up once for this repository).
    bool available();
    // Adds the rows of a new order's numbers. False when one was refused
    // (the database's error number tells whether by another desk's row) or
    // failed. Without the table nothing is written and the answer is true.
    bool claim(const QString& orderId, const QString& numbers);
    // Brings the rows of these numbers (t_order values) in step with the
    // stored orders: each points to the oldest order holding it, a number
    // that no order holds any longer loses its row. True without the table.
    bool sync(const QStringList& numberValues);
    // Adds the rows of the numbers of the orders from fromOrderId on, the
    // oldest order first; rows that exist stay. False when the statement
    // failed; true without the table.
    bool fill(qint64 fromOrderId = 0);

  private:
    Database& db_;
    std::optional<bool> available_;
};

}  // namespace quorvane::db
