/*
 * Edits one catalogue product in its own window: code, article number, class, name, a spec list
 * typed one per line, and a grid with one row per colour holding cost, price, stock and a picture.
 * A new window starts empty; edit or copyFrom reads a product through CatalogueRepository and fill
 * puts it into the widgets. Each grid row keeps its stored variant id on the colour cell, and the
 * picture bytes and a changed flag on the picture cell. product() reads the widgets back into a
 * CatalogueProduct, and save checks the numbers, adds or updates it, emits saved with the id and
 * closes.
 */
#include "product_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "class_tree.h"
#include "db/catalogue_repository.h"
#include "picture_fitting.h"
#include "ui/window_frame.h"

namespace quorvane::product {
namespace {

using core::products::CatalogueProduct;
using core::products::CatalogueVariant;

// kIdRole and kPictureRole share one role value; they never clash because one is only set on
// colour cells and the other only on picture cells.
constexpr int kIdRole = Qt::UserRole;       // colour cell: the stored variant's id
constexpr int kPictureRole = Qt::UserRole;  // picture cell: the bytes
// True once the picture cell holds bytes that must be written on save.
constexpr int kPictureChangedRole = Qt::UserRole + 1;
// Thumbnail edge in pixels; it also sets the picture column's width, the row height and the icon
// size.
constexpr int kThumbnail = 56;

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

QLineEdit* line(const QString& name, int maxLength) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// A cell that has no item reads as empty text.
QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Bytes that do not decode as an image, including empty ones, clear the icon and show a
// placeholder text; otherwise the image is scaled to fit a kThumbnail square, keeping its aspect.
void showThumbnail(QTableWidgetItem* item, const QByteArray& bytes) {
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        item->setData(Qt::DecorationRole, QVariant());
        item->setText(QStringLiteral("无图片"));
        return;
    }
    item->setText(QString());
    item->setData(Qt::DecorationRole,
                  QPixmap::fromImage(
                      image.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

ProductWindow::ProductWindow(db::Database& db, services::Prompts& prompts, ProductLabels labels,
                             QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts), labels_(std::move(labels)) {
    // Closing deletes the window, and unsaved edits go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("产品窗口"));
    setWindowTitle(QStringLiteral("添加产品"));

    // The field lengths come from the catalogue's column widths, so typed text never exceeds what
    // is stored.
    code_ = line(QStringLiteral("产品编号框"), core::products::kCodeWidth);
    articleNumber_ = line(QStringLiteral("原编号框"), core::products::kCodeWidth);
    name_ = line(QStringLiteral("产品名称框"), core::products::kProductNameWidth);
    class_ = new QComboBox;
    class_->setObjectName(QStringLiteral("产品分类框"));
    class_->setMinimumContentsLength(16);
    specs_ = new QPlainTextEdit;
    specs_->setObjectName(QStringLiteral("规格列表框"));
    specs_->setPlaceholderText(QStringLiteral("每行一个，例如：\nS\nM\nL"));
    specs_->setTabChangesFocus(true);
    specs_->setFixedSize(150, 110);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("产品编号："), code_);
    form->addRow(QStringLiteral("原编号/货号："), articleNumber_);
    form->addRow(labels_.classLabel + QStringLiteral("："), class_);
    form->addRow(QStringLiteral("产品名称："), name_);

    auto* specBox = new QGroupBox(labels_.sizeLabel + QStringLiteral("（每行一个）"));
    auto* specLayout = new QVBoxLayout(specBox);
    specLayout->addWidget(specs_);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(specBox);

    variants_ = new QTableWidget(0, ColumnCount);
    variants_->setObjectName(QStringLiteral("颜色表格"));
    // The labels follow the grid's column order: colour, cost, price, stock, picture.
    variants_->setHorizontalHeaderLabels({labels_.colourLabel, QStringLiteral("成本价"),
                                          QStringLiteral("销售价"), QStringLiteral("库存"),
                                          QStringLiteral("图片")});
    variants_->horizontalHeader()->setSectionResizeMode(ColourColumn, QHeaderView::Stretch);
    variants_->setColumnWidth(CostColumn, 80);
    variants_->setColumnWidth(PriceColumn, 80);
    variants_->setColumnWidth(StockColumn, 70);
    variants_->setColumnWidth(PictureColumn, kThumbnail + 16);
    variants_->verticalHeader()->setDefaultSectionSize(kThumbnail + 6);
    variants_->setIconSize(QSize(kThumbnail, kThumbnail));
    variants_->setSelectionBehavior(QAbstractItemView::SelectRows);
    variants_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for four colours before the grid scrolls.
    variants_->setMinimumHeight(4 * (kThumbnail + 6) + 30);
    // Only the picture cell opens the file chooser on a double click; the click has already made
    // its row current, which choosePicture reads.
    connect(variants_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == PictureColumn) {
            choosePicture();
        }
    });

    auto* addRow = button(QStringLiteral("添加颜色按钮"), QStringLiteral("添加") + labels_.colourLabel);
    auto* removeRow = button(QStringLiteral("删除颜色按钮"), QStringLiteral("删除") + labels_.colourLabel);
    auto* fromFile = button(QStringLiteral("选择图片按钮"), QStringLiteral("选择图片..."));
    auto* paste = button(QStringLiteral("粘贴图片按钮"), QStringLiteral("粘贴图片"));
    // Appends an empty colour row and opens the editor on its colour cell at once.
    connect(addRow, &QPushButton::clicked, this, [this] {
        const int row = addVariantRow();
        variants_->setCurrentCell(row, ColourColumn);
        variants_->editItem(variants_->item(row, ColourColumn));
    });
    connect(removeRow, &QPushButton::clicked, this, &ProductWindow::removeVariantRow);
    connect(fromFile, &QPushButton::clicked, this, &ProductWindow::choosePicture);
    connect(paste, &QPushButton::clicked, this, &ProductWindow::pastePicture);
    auto* gridButtons = new QHBoxLayout;
    for (QPushButton* b : {addRow, removeRow, fromFile, paste}) {
        gridButtons->addWidget(b);
    }
    gridButtons->addStretch();

    auto* grid = new QGroupBox(labels_.colourLabel + QStringLiteral("、价格、库存和图片"));
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->addWidget(variants_);
    gridLayout->addLayout(gridButtons);

    auto* store = button(QStringLiteral("保存按钮"), QStringLiteral("保存(&S)"));
    auto* close = button(QStringLiteral("关闭按钮"), QStringLiteral("关闭(&C)"));
    store->setDefault(true);
    connect(store, &QPushButton::clicked, this, &ProductWindow::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(store);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // A new product starts on the first class of the list.
    loadClasses({});
    ui::sizeToContents(this, QSize(640, 620));
    ui::centreOverOwner(this, owner);
}

void ProductWindow::loadClasses(const QString& current) {
    db::CatalogueRepository catalogue(db_);
    const auto classes = catalogue.classes();
    // When the classes cannot be read the combo is filled from an empty list.
    fillClassCombo(class_, classes.value_or(QList<core::products::ProductClass>{}));
    // Classes are matched by item data, which is the value product() saves as the class name.
    int at = class_->findData(current);
    // A product whose class is not in the tree keeps it as an extra entry, so saving does not move
    // it to another class; for example a stored class missing from the tree is appended and
    // chosen.
    if (at < 0 && !current.isEmpty()) {
        // A class text that names no class of the tree is kept as it is.
        class_->addItem(current, current);
        at = class_->count() - 1;
    }
    // With no class given (at is -1) the first entry is chosen.
    class_->setCurrentIndex(std::max(0, at));
}

bool ProductWindow::edit(const QString& productId) {
    db::CatalogueRepository catalogue(db_);
    const auto product = catalogue.product(productId);
    if (!product) {
        prompts_.warning(catalogue.problem());
        return false;
    }
    // A non-empty productId_ makes save update this product rather than add a new one.
    productId_ = product->id;
    setWindowTitle(QStringLiteral("修改产品 - ") + product->name);
    fill(*product);
    return true;
}

bool ProductWindow::copyFrom(const QString& productId) {
    db::CatalogueRepository catalogue(db_);
    auto product = catalogue.product(productId);
    if (!product) {
        prompts_.warning(catalogue.problem());
        return false;
    }
    // Clearing the product id, the code and each variant id makes save add a new product with new
    // variants; the code is left for the operator to type, hence the focus below.
    productId_.clear();
    product->id.clear();
    product->sn.clear();
    for (CatalogueVariant& variant : product->variants) {
        variant.id.clear();
    }
    setWindowTitle(QStringLiteral("添加产品（复制自 ") + product->name + QStringLiteral("）"));
    fill(*product);
    // The copied pictures are stored with the new product.
    for (int row = 0; row < variants_->rowCount(); ++row) {
        // Every copied picture is marked changed so product() carries its bytes to the new
        // product.
        variants_->item(row, PictureColumn)->setData(kPictureChangedRole, true);
    }
    code_->setFocus();
    return true;
}

void ProductWindow::fill(const CatalogueProduct& product) {
    code_->setText(product.sn);
    articleNumber_->setText(product.osn);
    name_->setText(product.name);
    loadClasses(product.className);
    specs_->setPlainText(product.specs.join(QLatin1Char('\n')));
    // Removes the rows of any product shown before.
    variants_->setRowCount(0);
    for (const CatalogueVariant& variant : product.variants) {
        addVariantRow(variant);
    }
}

int ProductWindow::addVariantRow(const CatalogueVariant& variant) {
    const int row = variants_->rowCount();
    // New rows always go at the end of the grid.
    variants_->insertRow(row);
    auto* colour = new QTableWidgetItem(variant.colour);
    colour->setData(kIdRole, variant.id);
    variants_->setItem(row, ColourColumn, colour);
    variants_->setItem(row, CostColumn, new QTableWidgetItem(variant.cost));
    variants_->setItem(row, PriceColumn, new QTableWidgetItem(variant.price));
    variants_->setItem(row, StockColumn, new QTableWidgetItem(variant.stock));
    auto* picture = new QTableWidgetItem;
    // The picture cell is not editable; its bytes change only through setPicture and pastePicture.
    picture->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    picture->setTextAlignment(Qt::AlignCenter);
    picture->setData(kPictureRole, variant.picture.value_or(QByteArray()));
    // The bytes just loaded are the stored ones, so nothing is marked for saving yet.
    picture->setData(kPictureChangedRole, false);
    showThumbnail(picture, variant.picture.value_or(QByteArray()));
    variants_->setItem(row, PictureColumn, picture);
    return row;
}

int ProductWindow::pictureRow() const {
    // Warns and returns -1 when no colour row is current; callers stop on a negative row.
    const int row = variants_->currentRow();
    if (row < 0) {
        prompts_.warning(QStringLiteral("请先选择一行") + labels_.colourLabel);
    }
    return row;
}

bool ProductWindow::setPicture(int row, const QByteArray& bytes) {
    // An empty result means the bytes could not be read as an image; the cell is then left as it
    // was.
    const QByteArray fitted = fittedPicture(bytes, core::products::kPictureLimit);
    if (fitted.isEmpty()) {
        prompts_.warning(QStringLiteral("无法读取这张图片，请选择JPG、PNG、GIF或BMP格式的图片"));
        return false;
    }
    QTableWidgetItem* item = variants_->item(row, PictureColumn);
    item->setData(kPictureRole, fitted);
    item->setData(kPictureChangedRole, true);
    showThumbnail(item, fitted);
    return true;
}

QByteArray ProductWindow::picture(int row) const {
    // The row's picture bytes; empty when it has none.
    return variants_->item(row, PictureColumn)->data(kPictureRole).toByteArray();
}

void ProductWindow::choosePicture() {
    const int row = pictureRow();
    if (row < 0) {
        return;
    }
    const QString path = prompts_.openFileName(QStringLiteral("选择图片"),
                                               QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp)"));
    // An empty path means the operator cancelled the chooser.
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompts_.warning(QStringLiteral("无法打开文件：") + path);
        return;
    }
    // setPicture warns on its own when the file is no readable image.
    setPicture(row, file.readAll());
}

void ProductWindow::pastePicture() {
    const int row = pictureRow();
    if (row < 0) {
        return;
    }
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    QImage image;
    // Only clipboard data Qt reports as an image is used; text or files on the clipboard give the
    // warning below.
    if (clipboard && clipboard->hasImage()) {
        image = qvariant_cast<QImage>(clipboard->imageData());
    }
    if (image.isNull()) {
        prompts_.warning(QStringLiteral("剪贴板里没有图片"));
        return;
    }
    const QByteArray bytes = fittedImage(image, core::products::kPictureLimit);
    QTableWidgetItem* item = variants_->item(row, PictureColumn);
    item->setData(kPictureRole, bytes);
    item->setData(kPictureChangedRole, true);
    showThumbnail(item, bytes);
}

void ProductWindow::removeVariantRow() {
    const int row = variants_->currentRow();
    // With no current row nothing is removed.
    if (row >= 0) {
        // A stored variant is removed when the product is saved (refused then
        // while order lines use it).
        variants_->removeRow(row);
    }
}

CatalogueProduct ProductWindow::product() const {
    CatalogueProduct product;
    product.id = productId_;
    product.sn = code_->text();
    product.osn = articleNumber_->text();
    // The combo's data, not its text, is saved as the class name; this is also the text of an
    // extra entry added by loadClasses.
    product.className = class_->currentData().toString();
    product.name = name_->text();
    product.specs = core::products::specsFromLines(specs_->toPlainText());
    for (int row = 0; row < variants_->rowCount(); ++row) {
        CatalogueVariant variant;
        variant.id = variants_->item(row, ColourColumn)->data(kIdRole).toString();
        variant.colour = cellText(variants_, row, ColourColumn);
        variant.cost = cellText(variants_, row, CostColumn);
        variant.price = cellText(variants_, row, PriceColumn);
        variant.stock = cellText(variants_, row, StockColumn);
        const QTableWidgetItem* picture = variants_->item(row, PictureColumn);
        // Picture bytes are carried for new variants and for changed pictures only; a stored
        // variant whose picture was not touched leaves the field unset.
        if (variant.id.isEmpty() || picture->data(kPictureChangedRole).toBool()) {
            variant.picture = picture->data(kPictureRole).toByteArray();
        }
        product.variants.append(variant);
    }
    return product;
}

bool ProductWindow::save() {
    const CatalogueProduct current = product();
    // A cost, price or stock that is no valid number is refused at its cell,
    // with the import's message; the window stays open with what was typed.
    for (int row = 0; row < current.variants.size(); ++row) {
        if (const auto problem = core::products::variantNumberProblem(current.variants[row])) {
            prompts_.warning(problem->message);
            const int column = problem->number == core::products::VariantNumber::Cost    ? CostColumn
                               : problem->number == core::products::VariantNumber::Price ? PriceColumn
                                                                                         : StockColumn;
            variants_->setCurrentCell(row, column);
            variants_->setFocus();
            return false;
        }
    }
    db::CatalogueRepository catalogue(db_);
    QString id = current.id;
    // An empty id means a new or copied product: add returns the id it was stored under.
    if (id.isEmpty()) {
        const auto added = catalogue.add(current);
        if (!added) {
            prompts_.warning(catalogue.problem());
            return false;
        }
        id = *added;
    } else if (!catalogue.update(current)) {
        prompts_.warning(catalogue.problem());
        return false;
    }
    // Emitted before closing so the owner can reload its list and select the saved product while
    // this window still exists.
    emit saved(id);
    close();
    return true;
}

}  // namespace quorvane::product
