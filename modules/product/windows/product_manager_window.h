// The product manager: every product of the catalogue in a sortable list, the
// class tree at the side, a search box that narrows the list as the operator
// types (code, name and article number), the first colour's picture of the
// current product (read when the product is chosen), and the commands add,
// edit, copy as new and delete. Not modal; it deletes itself when closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "db/database.h"
#include "product_labels.h"
#include "services/prompts.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTreeWidget;

namespace quorvane::product {

class ProductFilter;
class ProductListModel;
class ProductWindow;

class ProductManagerWindow : public QWidget {
    Q_OBJECT

  public:
    ProductManagerWindow(db::Database& db, services::Prompts& prompts, ProductLabels labels, QWidget* owner);

    // Reads the classes and the products again, keeping the current product.
    void reload();
    // The id of the current product; empty for none.
    QString currentProductId() const;
    // Makes a product the current one; false when the list does not show it.
    bool selectProduct(const QString& productId);

    // The commands; each opens its window (returned) or asks first.
    ProductWindow* addProduct();
    ProductWindow* editProduct();
    ProductWindow* copyProduct();
    void deleteProduct();

  private:
    void showPicture();
    ProductWindow* openProductWindow();

    db::Database& db_;
    services::Prompts& prompts_;
    ProductLabels labels_;
    ProductListModel* model_ = nullptr;
    ProductFilter* filter_ = nullptr;
    QTreeWidget* classes_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* count_ = nullptr;
    QString shownPictureOf_;
};

}  // namespace quorvane::product
