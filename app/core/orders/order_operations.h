// The statements of the status operations on stored orders: setting a
// status (with its date stamp), making a temporary order formal, making an
// order temporary, deleting it, and merging orders into one.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/orders/order_search.h"

namespace quorvane::orders {

// Setting a status. Codes 5 and 6 also stamp confirm_date, 7 and 8 rate_date,
// with now as "YYYY-MM-DD HH:MM:SS"; other codes leave both dates unchanged.
Statement setStatusStatement(const QString& orderId, int code, const QDateTime& now);

// Whether an order has a shipment record.
Statement shipmentsOfOrderStatement(const QString& orderId);
// The status a temporary order gets when it becomes formal: 3 with a shipment
// record, else 1.
int formalStatus(bool hasShipment);
Statement convertStatement(const QString& orderId, int newStatus);

// Making an order temporary instead of deleting it, and clearing its shipments.
Statement makeTemporaryStatement(const QString& orderId);
Statement deleteShipmentsStatement(const QString& orderId);
// Deleting an order: the order, then its lines, then its shipments.
std::vector<Statement> deleteOrderStatements(const QString& orderId);

// The marketplace order numbers of a merged order: the survivor's numbers
// followed by those of every merged order, joined by "|", top row first,
// limited to the 50 characters the column holds.
QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers);
inline constexpr int kOrderNumbersWidth = 50;
// The four steps that merge one order into the survivor: its lines and
// shipments move over, the survivor gets the joined numbers, the order is
// deleted.
std::vector<Statement> mergeStatements(const QString& survivorId, const QString& mergedId,
                                       const QString& joinedNumbers);

}  // namespace quorvane::orders
