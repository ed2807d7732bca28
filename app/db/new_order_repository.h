// The look of the new-order notice: the orders that other desks stored after
// a given entry of the order history. One statement served by the history's
// (action, id) index; it runs on a connection of its own in the notice's
// worker thread, never on the interface's.
#pragma once

#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

#include "core/orders/new_order_notice.h"
#include "db/database.h"

namespace quorvane::db {

class NewOrderRepository {
  public:
    // How many new orders one look reads at most; the rest follow at the
    // next look.
    static constexpr int kLookLimit = 1000;

    explicit NewOrderRepository(Database& db) : db_(db) {}

    // The latest recorded creation (0 for none or without the history
    // table); nullopt when the statement failed.
    std::optional<qint64> latestCreation();
    // The orders created after the given history entry by any other desk
    // than self (another operator or another address), oldest first, that
    // are still stored. Empty without the history table; nullopt when the
    // statement failed.
    std::optional<std::vector<core::orders::NewOrder>> createdAfter(qint64 historyId,
                                                                    const core::orders::HistoryActor& self);

    // How the server runs createdAfter: one "table key type rows" text per
    // table of its EXPLAIN. nullopt when the statement failed.
    std::optional<QStringList> plan(qint64 historyId, const core::orders::HistoryActor& self);

  private:
    static QString createdAfterStatement();
    static QVariantList createdAfterValues(qint64 historyId, const core::orders::HistoryActor& self);
    // Whether the history table exists; once found, not asked again, so that
    // a look costs the server its one statement.
    bool available();

    Database& db_;
    std::optional<bool> available_;
};

}  // namespace quorvane::db
