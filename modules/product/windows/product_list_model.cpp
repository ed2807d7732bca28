#include "product_list_model.h"

#include "core/orders/order_numbers.h"

namespace quorvane::product {

ProductListModel::ProductListModel(const ProductLabels& labels, QObject* parent)
    : QAbstractTableModel(parent),
      headers_{QStringLiteral("产品编号"),
               QStringLiteral("原编号/货号"),
               labels.classLabel,
               QStringLiteral("产品名称"),
               labels.colourLabel + QStringLiteral("数"),
               QStringLiteral("价格"),
               QStringLiteral("库存")} {}

void ProductListModel::setRows(std::vector<db::CatalogueListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ProductListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const db::CatalogueListRow& r = rows_[static_cast<size_t>(index.row())];
    if (role == kIdRole) {
        return r.id;
    }
    if (role == Qt::TextAlignmentRole && index.column() >= VariantsColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != kSortRole) {
        return {};
    }
    switch (index.column()) {
        case CodeColumn:
            return r.sn;
        case ArticleNumberColumn:
            return r.osn;
        case ClassColumn:
            return r.className;
        case NameColumn:
            return r.name;
        case VariantsColumn:
            return r.variants;
        case PriceColumn:
            if (role == kSortRole) {
                return r.lowestPrice;
            }
            if (r.variants == 0) {
                return QString();
            }
            if (r.lowestPrice == r.highestPrice) {
                return core::orders::moneyText(r.lowestPrice);
            }
            return core::orders::moneyText(r.lowestPrice) + QStringLiteral(" - ") +
                   core::orders::moneyText(r.highestPrice);
        case StockColumn:
            return role == kSortRole ? QVariant(r.stock) : QVariant(QString::number(r.stock));
        default:
            return {};
    }
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headers_.size()) {
        return headers_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ProductFilter::setSearch(const QString& text) {
    search_ = text.trimmed();
    invalidateRowsFilter();
}

void ProductFilter::setClasses(const QStringList& names) {
    classes_ = QSet<QString>(names.begin(), names.end());
    invalidateRowsFilter();
}

bool ProductFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const ProductListModel*>(sourceModel());
    const db::CatalogueListRow& row = model->row(sourceRow);
    if (!classes_.isEmpty() && !classes_.contains(row.className)) {
        return false;
    }
    if (search_.isEmpty()) {
        return true;
    }
    return row.sn.contains(search_, Qt::CaseInsensitive) || row.name.contains(search_, Qt::CaseInsensitive) ||
           row.osn.contains(search_, Qt::CaseInsensitive);
}

}  // namespace quorvane::product
