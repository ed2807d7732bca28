// The order list: its searches by the filter bar's condition, the filling of
// the grid (高级表格1) with the progress bar and the status bar's message part,
// and the rating label of confirmed orders.
#pragma once

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "core/orders/order_search.h"
#include "db/order_repository.h"
#include "orders/order_filter_bar.h"
#include "orders/order_list_model.h"
#include "ui/app_context.h"
#include "ui/row_height.h"

namespace quorvane::ui {
class GridColumns;
}  // namespace quorvane::ui

namespace quorvane::orders {

class OrderDetailPresenter;
class OrderIdReader;

struct OrderListWidgets {
    QTableView* grid = nullptr;           // 高级表格1
    OrderFilterBar* filterBar = nullptr;  // the filter bar's controls
    QProgressBar* progress = nullptr;     // 进度条1
    QAction* filterTemporary = nullptr;   // "过滤临时订单" (checkable)
    QWidget* editBox = nullptr;           // 编辑框1, for fitting row heights
    // The rating label "评价" (评价标签); created on the grid when null.
    QLabel* ratingLabel = nullptr;
    // Writes the status bar's message part.
    std::function<void(const QString&)> setMessage;
};

class OrderListPresenter : public QObject {
    Q_OBJECT

  public:
    // How long the list fills before the progress is shown again and pending
    // window events run.
    static constexpr int kProgressIntervalMs = 100;
    void setProgressInterval(int milliseconds) { progressInterval_ = milliseconds; }
    // How many ids of a whole list read on the worker connection come at once.
    void setReadBatchSize(int ids);
    // The orders of a first screen, read and shown before a longer list is
    // read whole.
    static constexpr int kFirstScreenRows = 100;
    // How often the rows on screen are read again, so that other desks'
    // changes to them show without a new search.
    static constexpr int kLiveRefreshMs = 30000;
    void setLiveRefreshInterval(int milliseconds) { liveTimer_->setInterval(milliseconds); }
    // How long the current row rests before the line pane shows its order.
    static constexpr int kDetailDelayMs = 120;

    OrderListPresenter(AppContext& context, OrderListWidgets widgets, OrderDetailPresenter* detail,
                       QObject* parent = nullptr);
    ~OrderListPresenter() override;

    // The search of the condition box's current entry (the condition's own
    // action: today's orders, the status list's status, all orders; the date
    // and text entries search with what the boxes hold).
    void search();
    // Runs the search of a request and fills the list.
    void runSearch(const core::orders::SearchRequest& request);
    // After a change made in this program: the current condition's search
    // runs again, and the given order (if it is listed) becomes the current
    // row, so its row and the line pane show what is stored now.
    void refresh(const QString& currentOrderId = QString());
    // After a change made by a companion module: a listed order's row shows
    // its stored status (text, code and colour) and the menus and the rating
    // label follow when it is the current row. The list is not searched again,
    // so the selection and the rows around it stay. False when the order is not
    // listed or its status cannot be read.
    bool showStoredStatus(const QString& orderId);
    // Lists exactly the given orders (the new orders of a notice), newest
    // payment first.
    void showOrders(const QStringList& orderIds);
    // Reads a listed row's order again from the database and shows all of
    // it (buyer, address, status...); the selection stays. False when the
    // order is gone or cannot be read.
    bool reloadRow(int row);
    // Makes a listed order the current (and only selected) row; false when it
    // is not listed.
    bool selectOrder(const QString& orderId);
    // Reads the rows on screen again and shows what changed in them; the
    // selection and the scroll position stay. Nothing while a search fills.
    void refreshVisibleRows();
    // The query button: checks the input, then searches.
    void queryButtonPressed();
    // The request the filter bar describes now for a condition.
    core::orders::SearchRequest request(core::orders::SearchCondition condition) const;
    // The request of the condition box's current entry: what refresh() searches.
    core::orders::SearchRequest currentRequest() const;

    OrderListModel& model() { return model_; }
    const core::orders::OrderListRows& rows() const { return model_.listRows(); }
    // The grid's current row, -1 without one.
    int currentRow() const;
    // The rows of the selected block, first to last; the current row alone
    // when nothing is selected.
    std::pair<int, int> selectedBlock() const;
    // Removes the grid's current cell.
    void clearCurrentCell();
    QTableView* grid() const { return widgets_.grid; }
    QLabel* ratingLabel() const { return ratingLabel_; }
    // The message part's last text.
    const QString& message() const { return message_; }

  signals:
    // The grid's current row changed (-1 for none); sent before the rating
    // label follows, so the status menus are up to date first.
    void currentRowChanged(int row);
    // A left-button release on the rating label: the rating command.
    void ratingRequested();
    // A double click on an order.
    void orderActivated(int row);
    // Enter or Return on the grid's current order: open it for changing.
    void orderOpenRequested(int row);
    // The right button was released over the grid at this global position.
    void contextMenuRequested(const QPoint& globalPosition);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void conditionChanged(int entry);
    // The operator chose an entry of the condition box (also the current one).
    void conditionActivated(int entry);
    // Notes that a box's change has just searched, for its activation.
    void markSearchedByChange();
    // The line pane follows the current row once the selection rests.
    void showCurrentOrderLines();
    // Another entry chosen in the operator box: the current search again.
    void operatorChosen();
    // How far the ids of a whole list read by the worker are listed.
    struct WholeListFill {
        qsizetype shown = 0;     // rows of a first screen listed before
        qsizetype position = 0;  // the row of the next id read
        bool agrees = true;      // the ids so far are those shown first
        int records = 0;         // the records of the search
    };
    // The reader of whole id lists, on a connection of its own to the server
    // of the interface's connection.
    OrderIdReader& idReader();
    // Reads a search's whole list of ids in the worker and lists it, keeping
    // the rows of a first screen shown already; the window's events run
    // meanwhile. Returns when the list is complete, failed, or a newer
    // search took over.
    void readWhole(const core::orders::SearchRequest& searchRequest, quint64 generation,
                   bool afterFirstScreen);
    // Lists the next ids of a whole list read by the worker.
    void listRead(WholeListFill& whole, const std::vector<qint64>& ids, int recordsRead);
    // Keeps the first `count` rows only.
    void keepFirstRows(qsizetype count);
    // Ends the waits of the fills under way (a newer search, or the end).
    void endWaits();
    // Shows the progress and empties the list for a new result.
    void startFill(int total);
    // Lists the orders of a short result read on the interface's connection
    // (a first screen that holds the whole search) and writes the counts.
    void fill(db::OrderIdCursor& cursor, const core::orders::SearchRequest& searchRequest);
    void setMessage(const QString& text);
    void currentChanged(const QModelIndex& current);
    void updateRatingLabel(int row);
    void placeRatingLabel();

    AppContext& context_;
    OrderListWidgets widgets_;
    OrderDetailPresenter* detail_;
    db::OrderRepository repository_;
    OrderListModel model_;
    ui::GridColumns* columns_ = nullptr;
    QPointer<QLabel> ratingLabel_;
    std::unique_ptr<ui::RowHeightFitter> fitter_;
    QString message_;
    // Counts the searches; a fill stops when a newer search started while it
    // let window events run.
    quint64 generation_ = 0;
    int progressInterval_ = kProgressIntervalMs;
    // Set right after a change of the condition or status box searched, so
    // the activation that follows it does not search a second time.
    bool searchedByChange_ = false;
    // Set while the grid handles a key or a click of the operator.
    bool operatorMoving_ = false;
    // Delays the line pane while the current row moves (arrow keys held).
    QTimer* detailTimer_ = nullptr;
    // Reads the rows on screen again now and then.
    QTimer* liveTimer_ = nullptr;
    // Set while a search reads its orders (and lets window events run).
    bool filling_ = false;
    std::unique_ptr<OrderIdReader> idReader_;
    int readBatchSize_ = 0;  // 0: the reader's own
    // The event loops of the fills waiting for the worker, oldest first.
    std::vector<QEventLoop*> waits_;
};

}  // namespace quorvane::orders
