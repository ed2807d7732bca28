// The order list (the grid 高级表格1): nine columns per order, the rows of
// temporary orders in red, and the OrderListRows of the listed orders.
//
// A search may list a million orders, so the model holds only the ordered
// ids of its rows. The texts of the rows are read by id a page at a time when
// the view first asks for one of them, and a small number of recently used
// pages is kept; the memory of the list stays small whatever its length.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/orders/order_list_rows.h"
#include "db/order_repository.h"

namespace quorvane::orders {

class OrderListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumnCount = 9;
    enum Column {
        PayDate = 0,
        Shop = 1,
        Name = 2,
        Mobile = 3,
        Telephone = 4,
        Address = 5,
        Buyer = 6,
        Operator = 7,
        Status = 8,
    };
    // Rows read by one statement, and how many such pages are kept.
    static constexpr int kDefaultPageSize = 200;
    static constexpr int kDefaultKeptPages = 40;

    // One listed order: the texts of columns 0 to 7, the status cell and the
    // text colour of the row.
    struct Row {
        std::array<QString, 8> cells;
        QString statusCell;
        bool red = false;

        bool operator==(const Row&) const = default;
    };

    // Reads the records of the orders with these ids, in any order (an order
    // that is no longer stored is missing); nullopt when the read fails.
    using RecordReader =
        std::function<std::optional<std::vector<db::OrderRecord>>(const std::vector<qint64>&)>;

    explicit OrderListModel(RecordReader reader, QObject* parent = nullptr);

    void setPaging(int pageSize, int keptPages);
    int pageSize() const { return pageSize_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Cuts the list back to its header and empties the OrderListRows.
    void clear();
    // Appends listed orders by id, in row order.
    void appendIds(const std::vector<qint64>& ids);

    const core::orders::OrderListRows& listRows() const { return listRows_; }
    // A status stored by this program: the row's status code, its status
    // text and its colour (red for a temporary order) show the stored truth.
    void setRowStatusCode(int row, int code);
    // The text of a cell; empty outside the list.
    QString cellText(int row, int column) const;
    bool isRed(int row) const;

    // Rewrites a row after a status command: its status cell and its colour.
    void setRowStatus(int row, const QString& statusCell, bool red);
    // The status cell of this row (or none, with -1) is laid out for the rating
    // label below its text.
    void setWrappedRow(int row);
    int wrappedRow() const { return wrappedRow_; }

    // Reads the rows first to last again by their ids in one statement and
    // updates the rows whose stored texts changed (another desk's change).
    // The changed rows, or nullopt when the read failed. An order that is no
    // longer stored keeps what its row shows.
    std::optional<std::vector<int>> reread(int first, int last);

    // The pages read so far for the current list, and the pages kept now.
    int pagesRead() const { return pagesRead_; }
    int keptPages() const { return static_cast<int>(pages_.size()); }

  private:
    struct Page {
        std::vector<Row> rows;
        std::vector<core::orders::OrderListRows::Entry> entries;
        quint64 lastUse = 0;
    };

    // The page of a row, read when it is not kept; null outside the list.
    Page* pageOf(int row) const;
    const Row* rowAt(int row) const;
    const core::orders::OrderListRows::Entry* entryAt(qsizetype row) const;
    static Row rowOf(const db::OrderRecord& record);

    RecordReader reader_;
    core::orders::OrderListRows listRows_;
    int pageSize_ = kDefaultPageSize;
    int keptPageLimit_ = kDefaultKeptPages;
    // The read pages by page number; a cache, so filled from const accessors.
    mutable std::unordered_map<int, Page> pages_;
    mutable quint64 useClock_ = 0;
    mutable int pagesRead_ = 0;
    int wrappedRow_ = -1;
};

}  // namespace quorvane::orders
