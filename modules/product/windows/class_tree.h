// The product classes shown as a tree (top classes with their sub-classes)
// and as the entries of a class combo box.
#pragma once

#include <QList>
#include <QStringList>

#include "core/products/catalogue.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvane::product {

// The roles of a tree item: the class id and the class name.
inline constexpr int kClassIdRole = Qt::UserRole;
inline constexpr int kClassNameRole = Qt::UserRole + 1;

// Fills the tree: one item per top class with its sub-classes below it, in
// name order; a sub-class whose parent is missing stands at the top. With
// allLabel given, one item with that text and no id comes first and holds
// the rest. Returns the item of selectId, if any.
QTreeWidgetItem* fillClassTree(QTreeWidget* tree, const QList<core::products::ProductClass>& classes,
                               const QString& allLabel = {}, const QString& selectId = {});
// The names of an item's class and of its sub-classes; empty for the item
// that holds every class.
QStringList classNamesOf(const QTreeWidgetItem* item);
// Fills a combo box with an empty first entry, then the classes in tree order
// (a sub-class shown as "top / sub"); the entries' data are the class names.
void fillClassCombo(QComboBox* combo, const QList<core::products::ProductClass>& classes);

}  // namespace quorvane::product
