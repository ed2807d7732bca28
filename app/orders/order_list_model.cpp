#include "orders/order_list_model.h"

#include "core/orders/order_status.h"

#include <QColor>

namespace quorvane::orders {
namespace {

const QString& header(int column) {
    static const std::array<QString, OrderListModel::kColumnCount> headers = {
        QStringLiteral("付款日期"), QStringLiteral("所属网店"), QStringLiteral("姓名"),
        QStringLiteral("手机号码"), QStringLiteral("联系电话"), QStringLiteral("收货地址"),
        QStringLiteral("买家帐号"), QStringLiteral("所属客服"), QStringLiteral("订单状态")};
    return headers[static_cast<size_t>(column)];
}

}  // namespace

OrderListModel::OrderListModel(QObject* parent) : QAbstractTableModel(parent) {}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            if (role == Qt::ToolTipRole && index.column() != Address) {
                return {};
            }
            return index.column() == Status ? row.statusCell : row.cells[static_cast<size_t>(index.column())];
        case Qt::ForegroundRole:
            if (row.red) {
                return QColor(255, 0, 0);
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == Status && index.row() == wrappedRow_) {
                // The rating label sits below the wrapped text.
                return QVariant(Qt::AlignLeft | Qt::AlignTop);
            }
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount) {
        return header(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void OrderListModel::clear() {
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    listRows_.clear();
    wrappedRow_ = -1;
    endResetModel();
}

void OrderListModel::reserve(qsizetype rows) {
    rows_.reserve(static_cast<size_t>(rows));
    listRows_.reserve(rows);
}

void OrderListModel::append(std::vector<Row>& rows,
                            std::vector<core::orders::OrderListRows::Entry>& entries) {
    if (rows.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (Row& row : rows) {
        rows_.push_back(std::move(row));
    }
    for (core::orders::OrderListRows::Entry& entry : entries) {
        listRows_.append(std::move(entry));
    }
    endInsertRows();
    rows.clear();
    entries.clear();
}

QString OrderListModel::cellText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kColumnCount) {
        return {};
    }
    const Row& r = rows_[static_cast<size_t>(row)];
    return column == Status ? r.statusCell : r.cells[static_cast<size_t>(column)];
}

bool OrderListModel::isRed(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(row)].red;
}

void OrderListModel::setRowStatus(int row, const QString& statusCell, bool red) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    Row& r = rows_[static_cast<size_t>(row)];
    r.statusCell = statusCell;
    r.red = red;
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::DisplayRole, Qt::ForegroundRole});
}

void OrderListModel::replaceRow(int row, Row values, core::orders::OrderListRows::Entry entry) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    rows_[static_cast<size_t>(row)] = std::move(values);
    listRows_.replace(row, std::move(entry));
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {Qt::DisplayRole, Qt::ForegroundRole});
}

void OrderListModel::setRowStatusCode(int row, int code) {
    listRows_.setStatus(row, QString::number(code));
    setRowStatus(row, core::orders::statusText(code), code == 0);
}

void OrderListModel::setWrappedRow(int row) {
    const int previous = wrappedRow_;
    wrappedRow_ = row;
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < static_cast<int>(rows_.size())) {
            emit dataChanged(index(changed, Status), index(changed, Status), {Qt::TextAlignmentRole});
        }
    }
}

}  // namespace quorvane::orders
