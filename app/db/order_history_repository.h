// The order history table: one row for every change of an order, with the
// operator, the desk and the time, written in the same transaction as the
// change. The table is our own addition to the thirteen; a database prepared
// before it, or written by desks that do not know it, keeps working: every
// read and write here first checks that the table is there.
//
// Also the locked read of an order's stored state, with which a save finds
// out whether another desk changed the order since this desk read it.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "core/orders/order_history.h"
#include "db/database.h"

namespace quorvane::db {

inline const QString kOrderHistoryTable = QStringLiteral("order_history");

// Creates the table when it is missing; false when that failed.
bool ensureOrderHistoryTable(Database& db);

class OrderHistoryRepository {
  public:
    explicit OrderHistoryRepository(Database& db) : db_(db) {}

    // Whether the table exists (looked up once for this repository).
    bool available();
    // Records a change under the connection's actor at the server's time. A
    // missing table records nothing; a failed insert is logged and otherwise
    // ignored, so the change itself never fails for its history.
    void record(const QString& orderId, core::orders::HistoryAction action, const QString& detail = {});
    // The recorded changes of an order after the given entry id, oldest first;
    // empty when the table is missing, nullopt when the statement failed.
    std::optional<std::vector<core::orders::HistoryEntry>> entries(const QString& orderId,
                                                                   qint64 afterId = 0);
    // The id of the latest recorded change of an order (0 for none or without
    // the table).
    qint64 latestId(const QString& orderId);

    // The stored state of an order; with lock the order row is locked until
    // the transaction ends (SELECT ... FOR UPDATE). nullopt when the order is
    // gone or a statement failed.
    std::optional<core::orders::OrderSnapshot> snapshot(const QString& orderId, bool lock = false);

  private:
    Database& db_;
    std::optional<bool> available_;
};

}  // namespace quorvane::db
