/*
 * Holds the read-only table behind the order-line grid in two parallel vectors of ten-string rows,
 * one for cell texts and one for tooltips, plus the line ids in row order. Rows start as
 * kMinimumRows empty placeholders. appendLine fills those placeholders in order and inserts new
 * rows only past them, while reset goes back to the placeholders. The eleventh column never has a
 * cell, so the view's Picture column stays blank.
 */
#include "orders/line_grid_model.h"

#include <QColor>

namespace quorvane::orders {

LineGridModel::LineGridModel(QObject* parent) : QAbstractTableModel(parent) {
    // Eleven headers, one per column including Picture; the Class header stays empty until
    // setLabels runs.
    headers_ = {QStringLiteral("序号"),     QStringLiteral("产品编号"), QString(),
                QStringLiteral("产品名称"), QStringLiteral("产品规格"), QStringLiteral("产品颜色"),
                QStringLiteral("产品价格"), QStringLiteral("数量"),     QStringLiteral("优惠金额"),
                QStringLiteral("总金额"),   QStringLiteral("图片预览")};
    // rows_ and tips_ must stay the same length, because data indexes tips_ with a row that was
    // checked only against rows_.
    rows_.resize(kMinimumRows);
    tips_.resize(kMinimumRows);
}

int LineGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LineGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const {
    // Picture and any later column lie outside the ten-entry Cells, so they return nothing before
    // tips_ is indexed.
    if (!index.isValid() || index.column() >= Picture || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const QString& tip = tips_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::ToolTipRole:
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        case Qt::ForegroundRole:
            return tip.isEmpty() ? QVariant() : QVariant(QColor(Qt::red));
        default:
            return {};
    }
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount) {
        return headers_[static_cast<size_t>(section)];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool LineGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount ||
        (role != Qt::EditRole && role != Qt::DisplayRole)) {
        return false;
    }
    headers_[static_cast<size_t>(section)] = value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void LineGridModel::setLabels(const QString& classLabel, const QString& specLabel,
                              const QString& colourLabel) {
    headers_[Class] = classLabel;
    headers_[Spec] = specLabel;
    headers_[Colour] = colourLabel;
    // One signal spans columns 2 to 5, so Name is reported as changed too, although it is
    // untouched.
    emit headerDataChanged(Qt::Horizontal, Class, Colour);
}

void LineGridModel::reset() {
    beginResetModel();
    rows_.assign(kMinimumRows, Cells{});
    tips_.assign(kMinimumRows, Cells{});
    lineIds_.clear();
    endResetModel();
}

void LineGridModel::appendLine(const QString& lineId, const Cells& cells, const Cells& tips) {
    // The row comes from the number of lines already appended, not from rows_.size(), because the
    // placeholders already count as rows.
    const int row = static_cast<int>(lineIds_.size());
    lineIds_ << lineId;
    if (row < static_cast<int>(rows_.size())) {
        rows_[static_cast<size_t>(row)] = cells;
        tips_[static_cast<size_t>(row)] = tips;
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
        return;
    }
    beginInsertRows({}, row, row);
    rows_.push_back(cells);
    tips_.push_back(tips);
    endInsertRows();
}

QString LineGridModel::cellText(int row, int column) const {
    // cellText checks both bounds itself, unlike data, which relies on the index having been
    // checked.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= Picture) {
        return {};
    }
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

}  // namespace quorvane::orders
