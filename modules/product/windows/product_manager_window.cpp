/*
 * Builds the product manager: a class tree and picture box beside a searchable table, with buttons
 * for add, edit, copy as new, delete and refresh. The table shows a ProductFilter over a
 * ProductListModel; the search text and the tree's current item are handed to the filter, and the
 * count label is rewritten after each. reload reads the classes and list rows through
 * CatalogueRepository, refills the tree with its signals blocked, resets the model and makes the
 * earlier product current again. The picture is read for the current row only, and shownPictureOf_
 * holds the variant on show so the same variant is not read twice.
 */
#include "product_manager_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "class_tree.h"
#include "db/catalogue_repository.h"
#include "db/product_repository.h"
#include "product_list_model.h"
#include "product_window.h"
#include "ui/builtin_pictures.h"
#include "ui/picture_box.h"
#include "ui/window_frame.h"

namespace quorvane::product {
namespace {

// Creates an unparented button with an object name; the layout it is added to gives it its parent.
QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// Passed to fillClassTree as the text of the tree's top entry.
const QString kAllProducts = QStringLiteral("全部产品");

}  // namespace

ProductManagerWindow::ProductManagerWindow(db::Database& db, services::Prompts& prompts, ProductLabels labels,
                                           QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts), labels_(std::move(labels)) {
    // The models and widgets below are children of this window, so closing it deletes them too.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("产品管理窗口"));
    setWindowTitle(QStringLiteral("管理产品"));

    classes_ = new QTreeWidget;
    classes_->setObjectName(QStringLiteral("分类树"));
    classes_->setHeaderLabel(labels_.classLabel);

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("搜索框"));
    search_->setPlaceholderText(QStringLiteral("输入产品编号、名称或货号搜索"));
    search_->setClearButtonEnabled(true);

    model_ = new ProductListModel(labels_, this);
    filter_ = new ProductFilter(this);
    // The filter needs its source before the view is given it, so the view sees the list model's
    // columns from the start.
    filter_->setSourceModel(model_);
    list_ = new QTableView;
    list_->setObjectName(QStringLiteral("产品表格"));
    list_->setModel(filter_);
    list_->setSortingEnabled(true);
    // Records the code column as the filter's sort column while the model is still empty, so the
    // rows reload loads arrive in code order.
    list_->sortByColumn(ProductListModel::CodeColumn, Qt::AscendingOrder);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One current row at a time; currentProductId, editProduct and deleteProduct each act on it.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited here; a double click opens the product window instead.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(22);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setSectionResizeMode(ProductListModel::NameColumn, QHeaderView::Stretch);
    list_->setColumnWidth(ProductListModel::CodeColumn, 100);
    list_->setColumnWidth(ProductListModel::ArticleNumberColumn, 100);
    list_->setColumnWidth(ProductListModel::ClassColumn, 90);
    list_->setColumnWidth(ProductListModel::VariantsColumn, 70);
    list_->setColumnWidth(ProductListModel::PriceColumn, 110);
    list_->setColumnWidth(ProductListModel::StockColumn, 60);
    list_->setWordWrap(false);

    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("图片框"));
    picture_->setFixedSize(160, 160);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("产品数标签"));

    auto* add = button(QStringLiteral("添加按钮"), QStringLiteral("添加产品(&A)"));
    auto* edit = button(QStringLiteral("修改按钮"), QStringLiteral("修改(&E)"));
    auto* copy = button(QStringLiteral("复制按钮"), QStringLiteral("复制为新产品(&N)"));
    auto* remove = button(QStringLiteral("删除按钮"), QStringLiteral("删除(&D)"));
    auto* refresh = button(QStringLiteral("刷新按钮"), QStringLiteral("刷新(&R)"));
    connect(add, &QPushButton::clicked, this, &ProductManagerWindow::addProduct);
    connect(edit, &QPushButton::clicked, this, &ProductManagerWindow::editProduct);
    connect(copy, &QPushButton::clicked, this, &ProductManagerWindow::copyProduct);
    connect(remove, &QPushButton::clicked, this, &ProductManagerWindow::deleteProduct);
    connect(refresh, &QPushButton::clicked, this, &ProductManagerWindow::reload);
    connect(list_, &QTableView::doubleClicked, this, &ProductManagerWindow::editProduct);
    // The filter's slot is connected before the count label's, and Qt calls slots in the order
    // they were connected, so the label reads the row count after the filter has narrowed.
    connect(search_, &QLineEdit::textChanged, filter_, &ProductFilter::setSearch);
    connect(search_, &QLineEdit::textChanged, this,
            [this] { count_->setText(QStringLiteral("共 %1 个产品").arg(filter_->rowCount())); });
    // setClasses takes the names classNamesOf gives for the chosen item; an empty list lets every
    // class through.
    connect(classes_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        filter_->setClasses(classNamesOf(item));
        count_->setText(QStringLiteral("共 %1 个产品").arg(filter_->rowCount()));
    });
    // setModel creates the selection model, so this connection must come after list_->setModel.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ProductManagerWindow::showPicture);

    auto* side = new QVBoxLayout;
    side->addWidget(classes_, 1);
    side->addWidget(picture_, 0, Qt::AlignHCenter);
    auto* sideWidget = new QWidget;
    sideWidget->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索：")));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, edit, copy, remove, refresh}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(searchRow);
    main->addWidget(list_, 1);
    main->addLayout(buttons);
    auto* mainWidget = new QWidget;
    mainWidget->setLayout(main);

    auto* splitter = new QSplitter;
    splitter->addWidget(sideWidget);
    splitter->addWidget(mainWidget);
    // Only the list side takes the extra width when the window grows; the tree keeps its 180.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 620});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Fills the tree, the list, the count label and the picture before the window is sized and
    // placed.
    reload();
    ui::sizeToContents(this, QSize(860, 560));
    ui::centreOverOwner(this, owner);
}

void ProductManagerWindow::reload() {
    // Both ids are read before the tree and the rows are replaced, since the items and the current
    // index they come from do not survive the refill.
    const QString current = currentProductId();
    QString currentClass;
    if (QTreeWidgetItem* item = classes_->currentItem()) {
        currentClass = item->data(0, kClassIdRole).toString();
    }
    db::CatalogueRepository catalogue(db_);
    const auto classes = catalogue.classes();
    auto rows = catalogue.list();
    // On a failed read nothing is changed; the old tree and rows stay shown.
    if (!classes || !rows) {
        prompts_.warning(QStringLiteral("读取产品资料失败：") + catalogue.problem());
        return;
    }
    {
        // Without the blocker, each current-item change during the refill would call setClasses
        // and rewrite the label; the class filter is set once below instead, from the item
        // fillClassTree made current.
        const QSignalBlocker block(classes_);
        fillClassTree(classes_, *classes, kAllProducts, currentClass);
    }
    // Set before setRows so the model reset already shows the narrowed rows.
    filter_->setClasses(classNamesOf(classes_->currentItem()));
    // Cleared so that showPicture reads the picture again even when the same variant stays
    // current, since a save may have changed it.
    shownPictureOf_.clear();
    model_->setRows(std::move(*rows));
    count_->setText(QStringLiteral("共 %1 个产品").arg(filter_->rowCount()));
    // The reset leaves no current row; when the earlier product is now hidden by the search or
    // class, or was deleted, none is chosen and the picture box is cleared.
    if (!current.isEmpty()) {
        selectProduct(current);
    }
    showPicture();
}

QString ProductManagerWindow::currentProductId() const {
    const QModelIndex index = list_->currentIndex();
    // Any column of the row carries the id under kIdRole, so the current column does not matter.
    return index.isValid() ? index.data(ProductListModel::kIdRole).toString() : QString();
}

bool ProductManagerWindow::selectProduct(const QString& productId) {
    // Walks the shown rows in their sorted order and stops at the first whose id matches; a
    // product hidden by the filter is not found.
    for (int row = 0; row < filter_->rowCount(); ++row) {
        const QModelIndex index = filter_->index(row, 0);
        if (index.data(ProductListModel::kIdRole).toString() == productId) {
            list_->setCurrentIndex(index);
            list_->scrollTo(index);
            return true;
        }
    }
    return false;
}

void ProductManagerWindow::showPicture() {
    // The arguments of currentRowChanged are not used; the current index is read again here.
    const QModelIndex index = list_->currentIndex();
    if (!index.isValid()) {
        shownPictureOf_.clear();
        ui::clearPicture(picture_);
        return;
    }
    const QModelIndex source = filter_->mapToSource(index);
    const QString variantId = model_->row(source.row()).firstVariantId;
    // Skips a read when the same variant is still on show; an empty variant id always falls
    // through to the no-picture image.
    if (variantId == shownPictureOf_ && !variantId.isEmpty()) {
        return;
    }
    // Stored before the read, so a variant whose picture fails to load is not read again while it
    // stays current.
    shownPictureOf_ = variantId;
    // Only the chosen product's picture is read, when it is chosen.
    const auto bytes = variantId.isEmpty() ? std::optional<QByteArray>()
                                           : db::ProductRepository(db_).variantPicture(variantId);
    // A missing picture, an empty one, or bytes that cannot be shown all give the no-picture
    // image.
    if (!bytes || bytes->isEmpty() || !ui::showPictureBytes(picture_, *bytes)) {
        ui::showImage(picture_, ui::noPictureImage());
    }
}

ProductWindow* ProductManagerWindow::openProductWindow() {
    // The product window is a child of this one, so it closes with the manager.
    auto* window = new ProductWindow(db_, prompts_, labels_, this);
    // After a save the list is read again and the saved product made current; for an added product
    // this is its new id, when the filter shows it.
    connect(window, &ProductWindow::saved, this, [this](const QString& id) {
        reload();
        selectProduct(id);
    });
    return window;
}

ProductWindow* ProductManagerWindow::addProduct() {
    ProductWindow* window = openProductWindow();
    window->show();
    return window;
}

ProductWindow* ProductManagerWindow::editProduct() {
    const QString id = currentProductId();
    if (id.isEmpty()) {
        prompts_.warning(QStringLiteral("请先选择一个产品"));
        return nullptr;
    }
    ProductWindow* window = openProductWindow();
    // When the product cannot be read (for example it was deleted meanwhile) the unused window is
    // discarded and the list reloaded so stale rows go.
    if (!window->edit(id)) {
        window->deleteLater();
        reload();
        return nullptr;
    }
    window->show();
    return window;
}

ProductWindow* ProductManagerWindow::copyProduct() {
    const QString id = currentProductId();
    if (id.isEmpty()) {
        prompts_.warning(QStringLiteral("请先选择一个产品"));
        return nullptr;
    }
    ProductWindow* window = openProductWindow();
    // A failed copy discards the window but leaves the list as it is.
    if (!window->copyFrom(id)) {
        window->deleteLater();
        return nullptr;
    }
    window->show();
    return window;
}

void ProductManagerWindow::deleteProduct() {
    const QModelIndex index = list_->currentIndex();
    if (!index.isValid()) {
        prompts_.warning(QStringLiteral("请先选择一个产品"));
        return;
    }
    const db::CatalogueListRow& row = model_->row(filter_->mapToSource(index).row());
    // The id is copied out because row refers into the model's rows, which reload replaces.
    const QString id = row.id;
    if (!prompts_.askYesNo(QStringLiteral("确定要删除产品“") + row.name + QStringLiteral("”及其全部") +
                           labels_.colourLabel + QStringLiteral("吗？"))) {
        return;
    }
    db::CatalogueRepository catalogue(db_);
    // On a refused delete the list is left unchanged; the repository's problem text is shown.
    if (!catalogue.remove(id)) {
        prompts_.warning(catalogue.problem());
        return;
    }
    reload();
}

}  // namespace quorvane::product
