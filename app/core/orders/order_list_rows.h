// The orders of the order list, one entry per grid row in row order: the
// order's id, marketplace type (plat), status and marketplace order numbers
// (t_order). Every command that acts on the selected order reads them through
// the list's current row. Replaced whenever the list is refilled.
#pragma once

#include <QString>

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

    void clear();
    void reserve(qsizetype count);
    void append(Entry entry);
    // A row's status after a change made in this program.
    void setStatus(qsizetype row, const QString& status) {
        if (isValidRow(row)) {
            entries_[static_cast<size_t>(row)].status = status;
        }
    }

    // A row read again from the database.
    void replace(qsizetype row, Entry entry) {
        if (isValidRow(row)) {
            entries_[static_cast<size_t>(row)] = std::move(entry);
        }
    }

    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    bool isValidRow(qsizetype row) const { return row >= 0 && row < size(); }

    // The entries of a row; empty texts for a row that does not exist.
    QString id(qsizetype row) const { return isValidRow(row) ? at(row).id : QString(); }
    QString plat(qsizetype row) const { return isValidRow(row) ? at(row).plat : QString(); }
    QString status(qsizetype row) const { return isValidRow(row) ? at(row).status : QString(); }
    QString tOrder(qsizetype row) const { return isValidRow(row) ? at(row).tOrder : QString(); }
    const Entry& at(qsizetype row) const { return entries_[static_cast<size_t>(row)]; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace quorvane::core::orders
