// Reading an order for the documents from the shop's database: the order row,
// its lines and shipments, and the column labels of the shop's settings.
#pragma once

#include <QString>

#include <optional>

#include "order_documents.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::print {

// nullopt with problem set (a Chinese message) when the order cannot be read
// or does not exist.
std::optional<OrderPrintData> loadOrderPrintData(db::Database& db, const QString& orderId, QString& problem);

}  // namespace quorvane::print
