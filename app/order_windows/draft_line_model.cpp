/*
 * Holds the draft lines in lines_ and exposes them as an eight-column Qt table, taking each cell's
 * text from the line's cells array by column index. data() returns the stored text for editing but
 * formats the money and quantity columns for display through core::orders helpers, and shows
 * unreadable amounts in red with a tooltip. Each mutator that stores a line normalises its ids and
 * drops its loaded picture first. Each then signals the view through the matching begin/end calls
 * or dataChanged, so attached views stay in step.
 */
#include "order_windows/draft_line_model.h"

#include <QColor>

#include "core/orders/amounts.h"

#include "core/orders/order_numbers.h"

namespace quorvane::orders {
namespace {

// A line as the grid holds it: ids "0" rather than empty, the picture as a
// source only (its bytes are read when the order is stored).
void normaliseIds(core::orders::DraftLine& line) {
    line.picture.reset();
    if (line.productId.isEmpty()) {
        line.productId = QStringLiteral("0");
    }
    if (line.variantId.isEmpty()) {
        line.variantId = QStringLiteral("0");
    }
}

}  // namespace

DraftLineModel::DraftLineModel(const QString& specLabel, const QString& colourLabel, QObject* parent)
    : QAbstractTableModel(parent),
      headers_{QStringLiteral("序号"),
               QStringLiteral("产品名称"),
               specLabel,
               colourLabel,
               QStringLiteral("价格"),
               QStringLiteral("数量"),
               QStringLiteral("优惠"),
               QStringLiteral("总金额")} {}

int DraftLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int DraftLineModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DraftLineModel::data(const QModelIndex& index, int role) const {
    // Guards against a row that is no longer there and against indexing the cells array past
    // column 7.
    if (!index.isValid() || !hasRow(index.row()) || index.column() >= kColumnCount) {
        return {};
    }
    const core::orders::LineCells& cells = lines_[index.row()].cells;
    const QString& text = cells[static_cast<std::size_t>(index.column())];
    if (role == Qt::EditRole) {
        return text;
    }
    // Money columns (price, discount, total) show two decimals and the
    // quantity its whole number; the cells keep the text that is stored. A
    // text an older desk stored that is no valid amount shows with the mark,
    // in red, and says why in its tooltip.
    const core::orders::StoredNumber* read = nullptr;
    // The amounts are parsed for every role and column, including those that never use them.
    const core::orders::LineAmounts amounts =
        core::orders::lineAmounts({cells[4], cells[5], cells[7], cells[6]});
    switch (index.column()) {
        case 4:
            read = &amounts.price;
            break;
        case 5:
            read = &amounts.quantity;
            break;
        case 6:
            read = &amounts.discount;
            break;
        case 7:
            read = &amounts.total;
            break;
        default:
            break;
    }
    switch (role) {
        case Qt::DisplayRole:
            // An empty discount cell and any column that is not an amount show their text
            // unchanged.
            if (!read || (index.column() == 6 && text.trimmed().isEmpty())) {
                return text;
            }
            // A readable quantity shows its text as typed; only a wrong one goes through
            // shownQuantity.
            return index.column() == 5 ? (read->wrong ? core::orders::shownQuantity(text, *read) : text)
                                       : core::orders::shownMoney(text, *read);
        case Qt::ForegroundRole:
            return read && read->wrong ? QVariant(QColor(Qt::red)) : QVariant();
        case Qt::ToolTipRole:
            return read && read->wrong ? QVariant(core::orders::wrongAmountTip(text, index.column() == 5))
                                       : QVariant();
        default:
            return {};
    }
}

QVariant DraftLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount) {
        return headers_[static_cast<std::size_t>(section)];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

core::orders::DraftLine DraftLineModel::line(int row) const {
    // Returns a copy, so changing it does not change the model.
    return hasRow(row) ? lines_[row] : core::orders::DraftLine();
}

void DraftLineModel::setLines(const QList<core::orders::DraftLine>& lines) {
    beginResetModel();
    lines_ = lines;
    for (core::orders::DraftLine& line : lines_) {
        normaliseIds(line);
    }
    endResetModel();
}

void DraftLineModel::appendLine(core::orders::DraftLine line) {
    normaliseIds(line);
    const int row = static_cast<int>(lines_.size());
    beginInsertRows({}, row, row);
    lines_.append(std::move(line));
    endInsertRows();
}

void DraftLineModel::replaceLine(int row, core::orders::DraftLine line) {
    if (!hasRow(row)) {
        return;
    }
    normaliseIds(line);
    // The row number in cells[0] is carried over, so the replacing line need not know its place.
    line.cells[0] = lines_[row].cells[0];
    lines_[row] = std::move(line);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void DraftLineModel::removeLine(int row) {
    if (!hasRow(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
    // Renumbering runs after endRemoveRows; for example, removing the second of three rows
    // relabels the old third row "2".
    renumberFrom(row);
}

void DraftLineModel::renumberFrom(int row) {
    for (int r = row; r < lines_.size(); ++r) {
        lines_[r].cells[0] = QString::number(r + 1);
    }
    // Nothing is signalled when the removed row was the last one.
    if (row < lines_.size()) {
        emit dataChanged(index(row, 0), index(static_cast<int>(lines_.size()) - 1, 0));
    }
}

void DraftLineModel::setPictureSource(int row, const QString& source) {
    if (hasRow(row)) {
        lines_[row].pictureSource = source;
        // Dropping the loaded picture keeps it from standing in for the previous source.
        lines_[row].picture.reset();
    }
}

void DraftLineModel::setPictureSources(const QStringList& sources) {
    for (int row = 0; row < lines_.size(); ++row) {
        // sources.value(row) yields an empty text past the list's end, which clears that row's
        // source.
        setPictureSource(row, sources.value(row));
    }
}

}  // namespace quorvane::orders
