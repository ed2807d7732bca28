// The rules of the status operations on stored orders: the status a temporary
// order gets when it becomes formal and the order numbers of merged orders
// (their statements are in db/order_statements.h).
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::core::orders {

// The status a temporary order gets when it becomes formal: 3 with a shipment
// record, else 1.
int formalStatus(bool hasShipment);

// The marketplace order numbers of a merged order: the survivor's numbers
// followed by those of every merged order, joined by "|", top row first,
// limited to the 50 characters the column holds.
QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers);
inline constexpr int kOrderNumbersWidth = 50;

}  // namespace quorvane::core::orders
