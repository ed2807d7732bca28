// The rules of the status operations on stored orders: the status a temporary
// order gets when it becomes formal and the order numbers of merged orders
// (their statements are in db/order_statements.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::core::orders {

// The status a temporary order gets when it becomes formal: 3 with a shipment
// record, else 1.
int formalStatus(bool hasShipment);

// The marketplace order numbers of a merged order: the survivor's numbers
// followed by those of every merged order, joined by "|", top row first. The
// value is never cut: a number cut short would lose its place in the stored
// numbers and be downloaded again as a new order (see mergeProblem).
QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers);
inline constexpr int kOrderNumbersWidth = 50;
// The notes column (`text`) holds this many bytes of GBK text.
inline constexpr int kOrderNotesBytes = 65535;

// An order merged into another, as stored.
struct MergedOrder {
    QString id;
    QString numbers;  // t_order
    QString notes;
};
// The notes of a merged order: the survivor's, then the notes of each merged
// order that has any, each on a line of its own headed by its number.
QString mergedNotes(const QString& survivorNotes, const QList<MergedOrder>& merged);
// Why a merge cannot be stored (its joined numbers or notes do not fit their
// columns); nullopt when it can.
std::optional<QString> mergeProblem(const QString& joinedNumbers, const QString& notes);

}  // namespace quorvane::core::orders
