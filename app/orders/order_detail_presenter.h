// The detail pane below the order list: the lines of the order last
// double-clicked in the line grid (高级表格2), the picture of the selected
// line in the picture box (图片框1), and the line count and order total in
// the status bar.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>

#include <functional>

#include "db/order_repository.h"
#include "orders/line_grid_model.h"
#include "ui/app_context.h"

namespace quorvane::ui {
class GridColumns;
}  // namespace quorvane::ui

namespace quorvane::orders {

struct DetailPaneWidgets {
    QTableView* lineGrid = nullptr;    // 高级表格2
    QLabel* pictureBox = nullptr;      // 图片框1
    QProgressBar* progress = nullptr;  // 进度条1
    // Writes the status bar's message part.
    std::function<void(const QString&)> setMessage;
};

class OrderDetailPresenter : public QObject {
    Q_OBJECT

  public:
    OrderDetailPresenter(AppContext& context, DetailPaneWidgets widgets, QObject* parent = nullptr);

    // Fills the pane with the lines of an order.
    void fill(const QString& orderId);
    // Back to five empty rows without lines (when the order list is refilled).
    void reset();
    // Empties the pane and removes the grid's current cell (after an order was
    // saved in the entry or modification window).
    void clearLines();
    // Shows the picture of the line in a row of the line grid; rows without a
    // line leave the picture as it is.
    void showPicture(int row);
    void clearPicture();

    LineGridModel& model() { return model_; }
    // The order total of the last fill, as shown in the message.
    const QString& totalText() const { return totalText_; }

  private:
    void currentChanged(const QModelIndex& current);

    AppContext& context_;
    DetailPaneWidgets widgets_;
    db::OrderRepository repository_;
    LineGridModel model_;
    ui::GridColumns* columns_ = nullptr;
    QString totalText_;
};

}  // namespace quorvane::orders
