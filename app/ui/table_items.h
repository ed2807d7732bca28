// Cells of the record grids that the operator selects but does not edit.
#pragma once

#include <QString>
#include <QTableWidgetItem>

namespace quorvane::ui {

// A new cell with this text, selectable and not editable.
inline QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}  // namespace quorvane::ui
