// Who changed an order, from which desk, when and what: the texts of the
// order history, the state of an order as a desk last saw it, and the rules
// that tell what another desk changed meanwhile.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvane::core::orders {

// The operator and desk every change of this session is recorded under.
struct HistoryActor {
    QString operatorName;
    QString desk;  // the desk's address as shown at login
};

// The kinds of change, stored as their texts.
enum class HistoryAction { Created, Edited, StatusChanged, Converted, Hidden, Deleted, Merged, Shipments };
QString historyActionText(HistoryAction action);

// One recorded change, as the history window and the status sheet show it.
struct HistoryEntry {
    qint64 id = 0;
    QString time;  // "YYYY-MM-DD HH:MM:SS"
    QString operatorName;
    QString desk;
    QString action;
    QString detail;
};

// The stored state of an order: the order row's columns (kSnapshotColumns,
// NULL read as an empty text) and each line as the texts of its columns, by
// line id.
struct OrderSnapshot {
    QStringList row;
    QList<QStringList> lines;

    bool operator==(const OrderSnapshot&) const = default;
};

// The columns of the order row a snapshot holds, in order.
const QStringList& snapshotColumns();

// The captions of what differs between two snapshots of one order, in column
// order, "产品" when its lines differ; empty when nothing does.
QStringList changedParts(const OrderSnapshot& before, const OrderSnapshot& after);

// The detail text of an edit: "姓名：张三 → 李四；产品" for the parts that
// differ, each changed field with its old and new value.
QString editDetail(const OrderSnapshot& before, const OrderSnapshot& after);
// "买家已付款 → 卖家已发货".
QString statusDetail(int from, int to);

// The message shown when another desk changed an order since this desk read
// it: who changed what (from the recorded changes when there are any, else
// the parts that differ) and the three choices.
QString conflictMessage(const std::vector<HistoryEntry>& changes, const QStringList& parts);
// The same for a status change from the list.
QString staleStatusMessage(const std::vector<HistoryEntry>& changes, const QStringList& parts);

}  // namespace quorvane::core::orders
