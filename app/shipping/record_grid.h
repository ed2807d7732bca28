// What the carrier and shipment grids share: one column stretched over the
// width the others leave, row heights that fit the wrapped cell texts, and the
// selected row among the rows that hold records.
#pragma once

#include <QList>
#include <QTableWidget>

#include "ui/row_height.h"

namespace quorvane::shipping {

// Gives `stretched` the grid's width minus the other columns and a margin for
// the frame and scroll bar (never below 0).
void stretchColumn(QTableWidget* grid, int stretched);

// Sets every row's height to the tallest of its cells in `columns`.
void fitRowHeights(QTableWidget* grid, const ui::RowHeightFitter& fitter, const QList<int>& columns);

// The top row of the first selected range, or -1 when nothing is selected or
// that row has no record (rows from `recordCount` on).
int selectedRecordRow(const QTableWidget* grid, qsizetype recordCount);

}  // namespace quorvane::shipping
