// The window that adds, edits or copies one catalogue product: code, the
// supplier's article number, class, name, the spec list (one spec a line) and
// the colour variants grid (colour, cost, price, stock, picture). Pictures come
// from a file or from the clipboard and are fitted into the picture column.
// Not modal; it deletes itself when closed.
#pragma once

#include <QWidget>

#include "core/products/catalogue.h"
#include "db/database.h"
#include "product_labels.h"
#include "services/prompts.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace quorvane::product {

class ProductWindow : public QWidget {
    Q_OBJECT

  public:
    // The columns of the colour grid 颜色表格.
    enum Column { ColourColumn, CostColumn, PriceColumn, StockColumn, PictureColumn, ColumnCount };

    // A window for a new product.
    ProductWindow(db::Database& db, services::Prompts& prompts, ProductLabels labels, QWidget* owner);

    // Shows a stored product for editing; false (with a message) when it
    // cannot be read.
    bool edit(const QString& productId);
    // Fills the window with a copy of a stored product as a new product (its
    // code left empty, as every code is unique).
    bool copyFrom(const QString& productId);

    // The product as the window holds it now.
    core::products::CatalogueProduct product() const;
    // Puts picture bytes into a row of the grid, fitted into the picture
    // column; false (with a message) when they are no picture.
    bool setPicture(int row, const QByteArray& bytes);
    // The picture bytes of a row.
    QByteArray picture(int row) const;
    // Adds a row to the colour grid and returns it.
    int addVariantRow(const core::products::CatalogueVariant& variant = {});
    // Stores the product; true when it was stored (the window then closes).
    bool save();

  signals:
    // A product was added or changed.
    void saved(const QString& productId);

  private:
    void fill(const core::products::CatalogueProduct& product);
    void loadClasses(const QString& current);
    void choosePicture();
    void pastePicture();
    void removeVariantRow();
    int pictureRow() const;

    db::Database& db_;
    services::Prompts& prompts_;
    ProductLabels labels_;
    QString productId_;
    QLineEdit* code_ = nullptr;
    QLineEdit* articleNumber_ = nullptr;
    QComboBox* class_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* specs_ = nullptr;
    QTableWidget* variants_ = nullptr;
};

}  // namespace quorvane::product
