/*
 * Keeps a grid's fixed column widths and gives one column the remaining width: apply() sets them,
 * and afterwards the grid's resize and show events and every header section resize recompute the
 * stretching column. The adjusting_ flag marks resizes made here, so sectionResized ignores them
 * instead of recursing, and a pinned column is snapped back to its listed width.
 */
#include "ui/grid_columns.h"

#include <QEvent>
#include <QHeaderView>

namespace quorvane::ui {
namespace {

// The grids keep the narrowest useful width for the stretching column when
// the window is too small for the fixed ones.
constexpr int kMinimumRest = 20;
constexpr int kFrameAllowance = 22;

}  // namespace

// The header gets the same font, so the headings match the 12-pixel cells the widths are made for.
void applyGridFont(QTableView* grid) {
    QFont font = grid->font();
    // A CJK face first: its Latin digits are narrow enough for the dates and
    // numbers of the fixed columns.
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), font.family()});
    font.setPixelSize(kGridFontPixels);
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
}

// Parented to the grid, so it is deleted with it; grid_ is a QPointer, so without a grid every
// method does nothing.
GridColumns::GridColumns(QTableView* grid, std::vector<int> widths, int stretchColumn, int pinnedColumn)
    : QObject(grid),
      grid_(grid),
      widths_(std::move(widths)),
      stretchColumn_(stretchColumn),
      pinnedColumn_(pinnedColumn) {
    grid->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &GridColumns::sectionResized);
}

void GridColumns::apply() {
    if (!grid_) {
        return;
    }
    adjusting_ = true;
    QHeaderView* header = grid_->horizontalHeader();
    // Only columns that have an entry in widths_ are set; further columns keep their width but
    // still count against the rest.
    for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
        if (column != stretchColumn_) {
            header->resizeSection(column, widths_[static_cast<size_t>(column)]);
        }
    }
    // Cleared before stretch(), which sets and clears the flag itself.
    adjusting_ = false;
    stretch();
}

int GridColumns::restWidth() const {
    if (!grid_) {
        return kMinimumRest;
    }
    int others = 0;
    const QHeaderView* header = grid_->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (column != stretchColumn_) {
            others += header->sectionSize(column);
        }
    }
    // Example: a 500-pixel grid whose other columns sum to 400 gives 500 - 400 - 22 = 78; if they
    // summed to 470 the result 8 is raised to 20.
    return std::max(kMinimumRest, grid_->width() - others - kFrameAllowance);
}

void GridColumns::stretch() {
    // Nothing happens when the stretching column is -1 or the header has fewer columns.
    if (!grid_ || stretchColumn_ < 0 || stretchColumn_ >= grid_->horizontalHeader()->count()) {
        return;
    }
    adjusting_ = true;
    grid_->horizontalHeader()->resizeSection(stretchColumn_, restWidth());
    adjusting_ = false;
}

void GridColumns::sectionResized(int column, int, int newWidth) {
    if (adjusting_ || !grid_) {
        return;
    }
    // pinnedColumn must be an index into widths_.
    if (column == pinnedColumn_ && newWidth != widths_[static_cast<size_t>(column)]) {
        adjusting_ = true;
        grid_->horizontalHeader()->resizeSection(column, widths_[static_cast<size_t>(column)]);
        adjusting_ = false;
    }
    // Any user resize of a fixed column changes the rest; a resize of the stretching column itself
    // is undone by setting it back to the rest width.
    stretch();
}

bool GridColumns::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on after recomputing.
    if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        stretch();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::ui
