// The manager's list of every product: a table model over the catalogue's
// list rows (no pictures), and the filter that narrows it as the operator
// types (code, name and article number) and by the chosen classes.
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QSortFilterProxyModel>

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

class ProductFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Rows whose code, name or article number contain text (any case).
    void setSearch(const QString& text);
    // Rows of these classes only; empty for every class.
    void setClasses(const QStringList& names);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QString search_;
    QSet<QString> classes_;
};

}  // namespace quorvane::product
