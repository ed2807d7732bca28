/*
 * Window for managing product classes: a tree of classes, buttons to add, rename, move and delete
 * them, and a combo box of possible parents for moves. Each action checks that a class is chosen,
 * asks through prompts, calls CatalogueRepository, and shows the repository's problem when the
 * call fails. On success it calls reload, which rebuilds both the tree and the parent combo from
 * the catalogue and selects the affected class. classLabel_ supplies the word used in every title,
 * button and prompt.
 */
#include "class_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "class_tree.h"
#include "db/catalogue_repository.h"
#include "ui/window_frame.h"

namespace quorvane::product {
namespace {

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

}  // namespace

ClassWindow::ClassWindow(db::Database& db, services::Prompts& prompts, const QString& classLabel,
                         QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts), classLabel_(classLabel) {
    // Closing destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("分类管理窗口"));
    setWindowTitle(QStringLiteral("管理") + classLabel_);

    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("分类树"));
    tree_->setHeaderLabel(classLabel_);
    parent_ = new QComboBox;
    parent_->setObjectName(QStringLiteral("上级分类框"));

    auto* addTop = button(QStringLiteral("添加分类按钮"), QStringLiteral("添加顶级") + classLabel_);
    auto* addSub = button(QStringLiteral("添加子分类按钮"), QStringLiteral("添加子") + classLabel_);
    auto* rename = button(QStringLiteral("重命名按钮"), QStringLiteral("重命名"));
    auto* move = button(QStringLiteral("移动按钮"), QStringLiteral("移动到上级下"));
    auto* remove = button(QStringLiteral("删除按钮"), QStringLiteral("删除"));
    auto* close = button(QStringLiteral("关闭按钮"), QStringLiteral("关闭(&C)"));
    connect(addTop, &QPushButton::clicked, this, &ClassWindow::addTopClass);
    connect(addSub, &QPushButton::clicked, this, &ClassWindow::addSubClass);
    connect(rename, &QPushButton::clicked, this, &ClassWindow::renameClass);
    connect(move, &QPushButton::clicked, this, &ClassWindow::moveClass);
    connect(remove, &QPushButton::clicked, this, &ClassWindow::deleteClass);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The double-clicked item is also the current one, so renameClass, which reads currentItem,
    // renames the clicked class.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &ClassWindow::renameClass);

    auto* side = new QVBoxLayout;
    // The move button is left out here and placed below the parent combo it uses.
    for (QPushButton* b : {addTop, addSub, rename, remove}) {
        side->addWidget(b);
    }
    side->addSpacing(12);
    side->addWidget(new QLabel(QStringLiteral("上级") + classLabel_ + QStringLiteral("：")));
    side->addWidget(parent_);
    side->addWidget(move);
    side->addStretch();
    side->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(side);

    // Filled before sizing, so that sizeToContents measures the loaded tree.
    reload();
    ui::sizeToContents(this, QSize(420, 380));
    ui::centreOverOwner(this, owner);
}

void ClassWindow::reload(const QString& selectId) {
    db::CatalogueRepository catalogue(db_);
    const auto classes = catalogue.classes();
    if (!classes) {
        prompts_.warning(QStringLiteral("读取分类失败：") + catalogue.problem());
        return;
    }
    // currentClassId is evaluated before fillClassTree clears the tree, so a reload without an id
    // keeps the class that was current.
    fillClassTree(tree_, *classes, {}, selectId.isEmpty() ? currentClassId() : selectId);
    parent_->clear();
    // The top-level entry carries "0", the same parent id that addTopClass passes.
    parent_->addItem(QStringLiteral("（顶级）"), QStringLiteral("0"));
    for (const core::products::ProductClass& cls : *classes) {
        // Only classes whose parentId is exactly "0" are offered as parents.
        if (cls.parentId == QLatin1String("0")) {
            parent_->addItem(cls.name, cls.id);
        }
    }
}

QString ClassWindow::currentClassId() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, kClassIdRole).toString() : QString();
}

bool ClassWindow::selectClass(const QString& classId) {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kClassIdRole).toString() == classId) {
            tree_->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void ClassWindow::addClass(const QString& parentId) {
    const auto name =
        prompts_.inputText(QStringLiteral("请输入") + classLabel_ + QStringLiteral("名称："), windowTitle());
    // A cancelled or blank entry does nothing. A non-blank name is passed on untrimmed.
    if (!name || name->trimmed().isEmpty()) {
        return;
    }
    db::CatalogueRepository catalogue(db_);
    const auto id = catalogue.addClass(*name, parentId);
    if (!id) {
        prompts_.warning(catalogue.problem());
        return;
    }
    // The new class is selected after the reload.
    reload(*id);
}

void ClassWindow::addTopClass() {
    addClass(QStringLiteral("0"));
}

void ClassWindow::addSubClass() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) {
        prompts_.warning(QStringLiteral("请先选择一个顶级") + classLabel_);
        return;
    }
    // A sub-class chosen: the new class goes beside it, under the same top class.
    const QTreeWidgetItem* top = item->parent() ? item->parent() : item;
    addClass(top->data(0, kClassIdRole).toString());
}

void ClassWindow::renameClass() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) {
        prompts_.warning(QStringLiteral("请先选择一个") + classLabel_);
        return;
    }
    // The id and the old name are read before the prompt, which shows the old name as its starting
    // text.
    const QString id = item->data(0, kClassIdRole).toString();
    const auto name = prompts_.inputText(QStringLiteral("请输入新的名称："), windowTitle(),
                                         item->data(0, kClassNameRole).toString());
    if (!name || name->trimmed().isEmpty()) {
        return;
    }
    db::CatalogueRepository catalogue(db_);
    if (!catalogue.renameClass(id, *name)) {
        prompts_.warning(catalogue.problem());
        return;
    }
    reload(id);
}

void ClassWindow::moveClass() {
    const QString id = currentClassId();
    if (id.isEmpty()) {
        prompts_.warning(QStringLiteral("请先选择一个") + classLabel_);
        return;
    }
    db::CatalogueRepository catalogue(db_);
    // The target is the combo's data: "0" for top level, or the id of a top class.
    if (!catalogue.moveClass(id, parent_->currentData().toString())) {
        prompts_.warning(catalogue.problem());
        return;
    }
    reload(id);
}

void ClassWindow::deleteClass() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) {
        prompts_.warning(QStringLiteral("请先选择一个") + classLabel_);
        return;
    }
    const QString id = item->data(0, kClassIdRole).toString();
    if (!prompts_.askYesNo(QStringLiteral("确定要删除“") + item->data(0, kClassNameRole).toString() +
                           QStringLiteral("”吗？"))) {
        return;
    }
    db::CatalogueRepository catalogue(db_);
    if (!catalogue.deleteClass(id)) {
        prompts_.warning(catalogue.problem());
        return;
    }
    // The deleted id is the current one, so once it is gone nothing matches and no item is left
    // current.
    reload();
}

}  // namespace quorvane::product
