/*
 * ProductListModel shows catalogue rows in seven columns and adds an id role, plus a sort role
 * that gives raw numbers where the display is formatted text. ProductFilter is a hand-written
 * proxy over it. On each source reset it builds case-folded search keys, a sorted order of source
 * rows, the list of shown rows and a reverse map. Search, class and sort changes go through
 * relayout, which moves persistent indexes so selections follow their rows. The filter casts its
 * source to ProductListModel.
 */
#include "product_list_model.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

#include "core/orders/order_numbers.h"

namespace quorvane::product {

// The class and colour-count headers come from the shop's labels, so the header list follows the
// order of the columns.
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
    // The id is returned for any column, so a selected cell anywhere in a row identifies its
    // product.
    if (role == kIdRole) {
        return r.id;
    }
    // Columns from VariantsColumn on hold numbers or prices and are right-aligned.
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
            // Price sorts by the lowest price. It shows blank with no variants, one amount when
            // lowest and highest are equal, and otherwise both amounts joined by " - ".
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
            // Stock sorts as a number but shows as text, so sortRows compares it numerically.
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

void ProductFilter::setSourceModel(QAbstractItemModel* model) {
    // Drops every connection from the old source to this filter before attaching the new one.
    if (sourceModel()) {
        disconnect(sourceModel(), nullptr, this, nullptr);
    }
    beginResetModel();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ProductFilter::beginResetModel);
        // Everything derived from the source is rebuilt inside the source's own reset.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            loadKeys();
            sortRows();
            collectRows();
            endResetModel();
        });
    }
    loadKeys();
    sortRows();
    collectRows();
    endResetModel();
}

void ProductFilter::setSearch(const QString& text) {
    // Trimmed and case-folded to match the folded keys, so "ab" finds "XAB1"; the same search
    // again skips the relayout.
    const QString search = text.trimmed().toCaseFolded();
    if (search == search_) {
        return;
    }
    relayout([&] { search_ = search; });
}

void ProductFilter::setClasses(const QStringList& names) {
    // An empty list shows every class; the names must equal className exactly.
    relayout([&] { classes_ = QSet<QString>(names.begin(), names.end()); });
}

void ProductFilter::sort(int column, Qt::SortOrder order) {
    relayout([&] {
        sortColumn_ = column;
        sortOrder_ = order;
        sortRows();
    });
}

void ProductFilter::loadKeys() {
    keys_.clear();
    const auto* model = static_cast<const ProductListModel*>(sourceModel());
    const int rows = model ? model->rowCount() : 0;
    keys_.reserve(static_cast<size_t>(rows));
    for (int at = 0; at < rows; ++at) {
        const db::CatalogueListRow& row = model->row(at);
        keys_.push_back({row.sn.toCaseFolded(), row.name.toCaseFolded(), row.osn.toCaseFolded()});
    }
}

void ProductFilter::sortRows() {
    // Starts from source order; a column outside the valid range, such as -1, leaves the rows
    // unsorted.
    sorted_.resize(keys_.size());
    std::iota(sorted_.begin(), sorted_.end(), 0);
    const auto* model = static_cast<const ProductListModel*>(sourceModel());
    if (!model || sorted_.empty() || sortColumn_ < 0 || sortColumn_ >= ProductListModel::ColumnCount) {
        return;
    }
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    const auto value = [&](int row) {
        return model->index(row, sortColumn_).data(ProductListModel::kSortRole);
    };
    // The first row's sort value decides between text and numeric comparison for the whole column.
    if (value(0).typeId() == QMetaType::QString) {
        // Text: the locale's collation keys, made once per row.
        QCollator collator;
        // Built while sorted_ is still in source order, so keys[row] belongs to source row row;
        // the numbers below rely on the same fact.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(sorted_.size());
        for (int row : sorted_) {
            keys.push_back(collator.sortKey(value(row).toString()));
        }
        // Descending order swaps the operands rather than reversing the result, so a stable sort
        // still keeps ties in source order.
        std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) {
            const auto& first = keys[static_cast<size_t>(descending ? b : a)];
            const auto& second = keys[static_cast<size_t>(descending ? a : b)];
            return first.compare(second) < 0;
        });
        return;
    }
    std::vector<double> numbers;
    numbers.reserve(sorted_.size());
    for (int row : sorted_) {
        numbers.push_back(value(row).toDouble());
    }
    std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) {
        return descending ? numbers[static_cast<size_t>(b)] < numbers[static_cast<size_t>(a)]
                          : numbers[static_cast<size_t>(a)] < numbers[static_cast<size_t>(b)];
    });
}

bool ProductFilter::accepts(int sourceRow) const {
    // The class filter is checked first, then the search against the code, the name and the
    // article number.
    if (!classes_.isEmpty()) {
        const auto* model = static_cast<const ProductListModel*>(sourceModel());
        if (!classes_.contains(model->row(sourceRow).className)) {
            return false;
        }
    }
    if (search_.isEmpty()) {
        return true;
    }
    const SearchKey& key = keys_[static_cast<size_t>(sourceRow)];
    return key.code.contains(search_) || key.name.contains(search_) || key.articleNumber.contains(search_);
}

// shown_ maps each proxy row to its source row; shownAt_ maps each source row to its proxy row, or
// -1 when hidden.
void ProductFilter::collectRows() {
    shown_.clear();
    shownAt_.assign(keys_.size(), -1);
    for (int row : sorted_) {
        if (accepts(row)) {
            shownAt_[static_cast<size_t>(row)] = static_cast<int>(shown_.size());
            shown_.push_back(row);
        }
    }
}

// Persistent indexes are recorded as source rows before the change and placed on their new proxy
// rows after it. A selection on proxy row 5 (source 12) moves to row 2 when source 12 ends up
// there, and becomes invalid when the row is hidden.
void ProductFilter::relayout(const std::function<void()>& change) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<int> sourceRows;
    sourceRows.reserve(before.size());
    for (const QModelIndex& index : before) {
        sourceRows << shown_[static_cast<size_t>(index.row())];
    }
    change();
    collectRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = shownAt_[static_cast<size_t>(sourceRows[i])];
        after << (row < 0 ? QModelIndex() : createIndex(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QModelIndex ProductFilter::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    // A flat table: an index carries only its row and column.
    return createIndex(row, column);
}

QModelIndex ProductFilter::parent(const QModelIndex&) const {
    return {};
}

int ProductFilter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ProductFilter::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex ProductFilter::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= rowCount()) {
        return {};
    }
    return sourceModel()->index(shown_[static_cast<size_t>(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ProductFilter::mapFromSource(const QModelIndex& sourceIndex) const {
    // A source row past the reverse map, or a hidden one, maps to an invalid index.
    if (!sourceIndex.isValid() || static_cast<size_t>(sourceIndex.row()) >= shownAt_.size()) {
        return {};
    }
    const int row = shownAt_[static_cast<size_t>(sourceIndex.row())];
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

}  // namespace quorvane::product
