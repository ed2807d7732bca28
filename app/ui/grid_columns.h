// Fixed column widths with one column that takes the rest of the grid: the
// grid's width minus the other columns minus 22 pixels, recomputed whenever a
// column width or the grid's size changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTableView>

#include <vector>

namespace quorvane::ui {

// The grids' text size: the fixed column widths are made for 12-pixel text.
inline constexpr int kGridFontPixels = 12;
void applyGridFont(QTableView* grid);

class GridColumns : public QObject {
    Q_OBJECT

  public:
    // widths: one per column; the entry of stretchColumn is ignored. A column
    // named as pinnedColumn goes back to its width whenever it is changed.
    GridColumns(QTableView* grid, std::vector<int> widths, int stretchColumn, int pinnedColumn = -1);

    // Sets every width and the stretching column.
    void apply();
    // The width the stretching column gets now.
    int restWidth() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sectionResized(int column, int oldWidth, int newWidth);
    void stretch();

    QPointer<QTableView> grid_;
    std::vector<int> widths_;
    int stretchColumn_;
    int pinnedColumn_;
    bool adjusting_ = false;
};

}  // namespace quorvane::ui
