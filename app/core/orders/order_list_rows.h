// The orders of the order list, one entry per grid row in row order: the
// order's id, marketplace type (plat), status and marketplace order numbers
// (t_order). Every command that acts on the selected order reads them through
// the list's current row. Replaced whenever the list is refilled.
//
// Only the ids are held for every row (a search may list a million orders);
// the other entries of a row are read through a lookup, which the order list
// serves from the pages of rows it has read.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace quorvane::core::orders {

class OrderListRows {
  public:
    struct Entry {
        QString id;
        QString plat;
        QString status;
        QString tOrder;
    };
    // The entries of a listed row, or null when they cannot be read.
    using Lookup = std::function<const Entry*(qsizetype row)>;

    OrderListRows() = default;
    explicit OrderListRows(Lookup lookup) : lookup_(std::move(lookup)) {}

    void clear();
    // Appends listed orders by id, in row order.
    void append(const std::vector<qint64>& ids);

    qsizetype size() const { return static_cast<qsizetype>(ids_.size()); }
    bool isEmpty() const { return ids_.empty(); }
    bool isValidRow(qsizetype row) const { return row >= 0 && row < size(); }
    // The ids of all rows, in row order.
    const std::vector<qint64>& ids() const { return ids_; }
    // The row of an order, -1 when it is not listed.
    qsizetype rowOf(qint64 id) const;
    qsizetype rowOf(const QString& id) const;

    // The entries of a row; empty texts for a row that does not exist.
    QString id(qsizetype row) const { return isValidRow(row) ? QString::number(idAt(row)) : QString(); }
    qint64 idAt(qsizetype row) const { return ids_[static_cast<size_t>(row)]; }
    QString plat(qsizetype row) const { return field(row, &Entry::plat); }
    QString status(qsizetype row) const { return field(row, &Entry::status); }
    QString tOrder(qsizetype row) const { return field(row, &Entry::tOrder); }

  private:
    QString field(qsizetype row, QString Entry::*member) const {
        const Entry* entry = isValidRow(row) && lookup_ ? lookup_(row) : nullptr;
        return entry ? entry->*member : QString();
    }

    std::vector<qint64> ids_;
    Lookup lookup_;
};

}  // namespace quorvane::core::orders
