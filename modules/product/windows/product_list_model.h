// The manager's list of every product: a table model over the catalogue's
// list rows (no pictures), and the filter that narrows it as the operator
// types (code, name and article number) and by the chosen classes.
#pragma once

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QSet>

#include <functional>
#include <vector>

#include "db/catalogue_repository.h"
#include "product_labels.h"

namespace quorvane::product {

class ProductListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        CodeColumn,
        ArticleNumberColumn,
        ClassColumn,
        NameColumn,
        VariantsColumn,
        PriceColumn,
        StockColumn,
        ColumnCount
    };
    // The value a column sorts by (numbers for the number columns).
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit ProductListModel(const ProductLabels& labels, QObject* parent = nullptr);

    void setRows(std::vector<db::CatalogueListRow> rows);
    const db::CatalogueListRow& row(int at) const { return rows_[static_cast<size_t>(at)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<db::CatalogueListRow> rows_;
    QStringList headers_;
};

// The rows of the list that the search and the chosen classes let through, in
// the order of the sort column. Each row's code, name and article number are
// case-folded once when the list is loaded, and the whole list is sorted once
// per sort column, so a keystroke only walks the sorted rows and keeps the
// matching ones: no per-row comparison or re-sort while the operator types.
// The list model changes only by a reset, which this follows.
class ProductFilter : public QAbstractProxyModel {
    Q_OBJECT

  public:
    using QAbstractProxyModel::QAbstractProxyModel;

    void setSourceModel(QAbstractItemModel* model) override;

    // Rows whose code, name or article number contain text (any case).
    void setSearch(const QString& text);
    // Rows of these classes only; empty for every class.
    void setClasses(const QStringList& names);

    // Sorts by the list model's sort values: text columns in the locale's
    // order, number columns by value; equal values keep the id order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

  private:
    struct SearchKey {
        QString code;
        QString name;
        QString articleNumber;
    };
    bool accepts(int sourceRow) const;
    // Rebuilds the shown rows from the sorted order, without signals.
    void collectRows();
    // Rebuilds the shown rows inside a layout change, keeping the views'
    // persistent indexes (selection, current row) on their products.
    void relayout(const std::function<void()>& change);
    void sortRows();
    void loadKeys();

    QString search_;
    QSet<QString> classes_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<SearchKey> keys_;  // by source row
    std::vector<int> sorted_;      // every source row in sort order
    std::vector<int> shown_;       // the source row of each shown row
    std::vector<int> shownAt_;     // the shown row of each source row, -1 when hidden
};

}  // namespace quorvane::product
