/*
 * Turns the flat list of product classes into a two-level grouping, where each top class is
 * followed by its sub-classes, and shows it as a tree or as combo entries. treeOrder does the
 * grouping and keeps the order of the input list. fillClassTree and fillClassCombo both use that
 * order, so the tree and the combo list the classes alike. Tree items carry the class id and name
 * in their data roles, which classNamesOf and the class window read back.
 */
#include "class_tree.h"

#include <QComboBox>
#include <QHash>
#include <QTreeWidget>

namespace quorvane::product {
namespace {

using core::products::ProductClass;

QTreeWidgetItem* classItem(const ProductClass& cls) {
    auto* item = new QTreeWidgetItem(QStringList{cls.name});
    item->setData(0, kClassIdRole, cls.id);
    item->setData(0, kClassNameRole, cls.name);
    return item;
}

// The top classes in name order, each followed by its sub-classes.
QList<std::pair<ProductClass, QList<ProductClass>>> treeOrder(const QList<ProductClass>& classes) {
    // Maps each top class id to its index in tops. The tops are collected in a first pass, so a
    // sub-class listed before its parent still finds it.
    QHash<QString, int> topAt;
    QList<std::pair<ProductClass, QList<ProductClass>>> tops;
    for (const ProductClass& cls : classes) {
        if (cls.parentId == QLatin1String("0") || cls.parentId.isEmpty()) {
            topAt.insert(cls.id, static_cast<int>(tops.size()));
            tops.append({cls, {}});
        }
    }
    for (const ProductClass& cls : classes) {
        if (cls.parentId == QLatin1String("0") || cls.parentId.isEmpty()) {
            continue;
        }
        const auto at = topAt.constFind(cls.parentId);
        // A class whose parent is not a top class is added as an entry of its own, after all the
        // tops. For example, [A top, B under A, C under X] gives [(A,[B]), (C,[])].
        if (at == topAt.constEnd()) {
            tops.append({cls, {}});
        } else {
            tops[*at].second.append(cls);
        }
    }
    return tops;
}

}  // namespace

QTreeWidgetItem* fillClassTree(QTreeWidget* tree, const QList<ProductClass>& classes, const QString& allLabel,
                               const QString& selectId) {
    // Clearing deletes the old items, so any pointer returned by an earlier fill is no longer
    // valid.
    tree->clear();
    QTreeWidgetItem* holder = nullptr;
    if (!allLabel.isEmpty()) {
        holder = new QTreeWidgetItem(QStringList{allLabel});
        tree->addTopLevelItem(holder);
    }
    // Starts as the holder. With allLabel and no matching id, the holder becomes current; without
    // allLabel and no match, the result is nullptr and no item is current.
    QTreeWidgetItem* selected = holder;
    for (const auto& [top, subs] : treeOrder(classes)) {
        QTreeWidgetItem* item = classItem(top);
        if (holder) {
            holder->addChild(item);
        } else {
            tree->addTopLevelItem(item);
        }
        if (top.id == selectId) {
            selected = item;
        }
        for (const ProductClass& sub : subs) {
            QTreeWidgetItem* child = classItem(sub);
            item->addChild(child);
            if (sub.id == selectId) {
                selected = child;
            }
        }
    }
    tree->expandAll();
    if (selected) {
        tree->setCurrentItem(selected);
    }
    return selected;
}

QStringList classNamesOf(const QTreeWidgetItem* item) {
    // Both nullptr and the holder, which has no id data, give an empty list.
    if (!item || item->data(0, kClassIdRole).toString().isEmpty()) {
        return {};
    }
    QStringList names{item->data(0, kClassNameRole).toString()};
    // Only direct children are collected. An entry placed at the top because its parent is missing
    // has no children, so it gives just its own name.
    for (int i = 0; i < item->childCount(); ++i) {
        names << item->child(i)->data(0, kClassNameRole).toString();
    }
    return names;
}

void fillClassCombo(QComboBox* combo, const QList<ProductClass>& classes) {
    // The choice is remembered by its data (the class name), so it survives the refill. If that
    // name is gone, the combo falls back to the empty entry. With duplicate names, findData picks
    // the first.
    const QString current = combo->currentData().toString();
    combo->clear();
    combo->addItem(QString(), QString());
    for (const auto& [top, subs] : treeOrder(classes)) {
        combo->addItem(top.name, top.name);
        for (const ProductClass& sub : subs) {
            // The shown text is "top / sub", but the data is the sub-class's own name alone.
            combo->addItem(top.name + QStringLiteral(" / ") + sub.name, sub.name);
        }
    }
    const int at = combo->findData(current);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace quorvane::product
