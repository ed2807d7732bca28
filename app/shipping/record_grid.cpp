/*
 * Three stateless helpers that work only through the QTableWidget they are given, shared by the
 * carrier and shipment grids.
 */
#include "shipping/record_grid.h"

namespace quorvane::shipping {
namespace {

constexpr int kStretchMargin = 22;

}  // namespace

void stretchColumn(QTableWidget* grid, int stretched) {
    int others = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (column != stretched) {
            others += grid->columnWidth(column);
        }
    }
    // Example: a width of 640 with other columns summing to 470 leaves 640 − 470 − 22 = 148; a
    // narrower grid gets 0.
    grid->setColumnWidth(stretched, qMax(0, grid->width() - others - kStretchMargin));
}

void fitRowHeights(QTableWidget* grid, const ui::RowHeightFitter& fitter, const QList<int>& columns) {
    for (int row = 0; row < grid->rowCount(); ++row) {
        // A row with no item in the listed columns keeps the default height.
        int height = ui::kDefaultRowHeight;
        for (int column : columns) {
            if (const QTableWidgetItem* item = grid->item(row, column)) {
                height = qMax(height, fitter.height(grid->columnWidth(column), item->text()));
            }
        }
        grid->setRowHeight(row, height);
    }
}

int selectedRecordRow(const QTableWidget* grid, qsizetype recordCount) {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    // Only the first range is read, which suits single selection.
    if (ranges.isEmpty() || ranges.first().topRow() >= recordCount) {
        return -1;
    }
    return ranges.first().topRow();
}

}  // namespace quorvane::shipping
