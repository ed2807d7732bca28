// The order list (the grid 高级表格1): nine columns per order, the rows of
// temporary orders in red, and the OrderListRows of the listed orders. Filled
// in batches while a search result is read.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

#include "core/orders/order_list_rows.h"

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

    // One listed order: the texts of columns 0 to 7, the status cell and the
    // text colour of the row.
    struct Row {
        std::array<QString, 8> cells;
        QString statusCell;
        bool red = false;
    };

    explicit OrderListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Cuts the list back to its header and empties the OrderListRows.
    void clear();
    void reserve(qsizetype rows);
    // Appends rows with their OrderListRows entries (index-aligned).
    void append(std::vector<Row>& rows, std::vector<core::orders::OrderListRows::Entry>& entries);

    const core::orders::OrderListRows& listRows() const { return listRows_; }
    // A status stored by this program: the row's status code, its status
    // text and its colour (red for a temporary order) show the stored truth.
    void setRowStatusCode(int row, int code);
    // The text of a cell; empty outside the list.
    QString cellText(int row, int column) const;
    bool isRed(int row) const;

    // Rewrites a whole row with what is stored now (its cells, colour and
    // OrderListRows entry); the selection and the other rows stay.
    void replaceRow(int row, Row values, core::orders::OrderListRows::Entry entry);
    // Rewrites a row after a status command: its status cell and its colour.
    void setRowStatus(int row, const QString& statusCell, bool red);
    // The status cell of this row (or none, with -1) is laid out for the rating
    // label below its text.
    void setWrappedRow(int row);
    int wrappedRow() const { return wrappedRow_; }

  private:
    std::vector<Row> rows_;
    core::orders::OrderListRows listRows_;
    int wrappedRow_ = -1;
};

}  // namespace quorvane::orders
