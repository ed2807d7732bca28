// What the batch ship and batch rating windows share: a table of orders with
// a result column, a progress bar, and a start and a stop button. Starting
// works through the rows one by one (each row's action is the subclass's);
// every row's result is written into its row at once, and one summary
// message follows at the end. Stop, or closing the window, ends the run after
// the order in hand. Orders that cannot take the action are listed with the
// reason and never run.
//
// The marketplace requests pump Qt events while they wait, so the window
// repaints and the stop button works during a run; the start button and the
// inputs are disabled meanwhile so that no second run can begin.
#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <functional>

#include "online_context.h"

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace quorvane::online {

// A table whose in-place editor reports Enter, so that a scanner (which types
// the number and Enter) can go on with the next row.
class BatchTable : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;
    // Called after an edit was confirmed with Enter, with the cell's row and column.
    std::function<void(int row, int column)> onEnter;
    bool editing() const { return state() == EditingState; }

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

class BatchWindow : public QWidget {
    Q_OBJECT

  public:
    // The names and texts that differ between the two batches.
    struct Names {
        QString window;  // title and object name
        QString table;   // object names
        QString progress;
        QString start;
        QString stop;
        QString startText;  // caption of the start button
        QString action;     // "发货" or "评价", as the messages say
        QString doneText;   // result cell of a success
    };

    bool running() const { return running_; }
    // The order ids of the rows, in their order.
    QStringList orderIds() const;
    // The result cell of a row.
    QString resultText(int row) const;

    // Works through the rows that have not succeeded yet.
    void start();
    // Ends a run after the order in hand.
    void stop();

  protected:
    BatchWindow(const OnlineContext& context, const Names& names, QWidget* owner);

    // One row: its cells (every column except the result) and, for an order
    // that cannot take the action, the reason shown instead of running it.
    struct Row {
        QStringList cells;
        QString cannot;
    };
    void setRows(const QStringList& headers, const QList<Row>& rows);
    // Whether a row still waits for its action (not skipped, not done).
    bool pending(int row) const;

    // Checks the shared inputs before a run; false (after telling the
    // operator) keeps it from starting.
    virtual bool readyToStart() = 0;
    // The action on one row: empty on success, else the reason.
    virtual QString runRow(int row) = 0;
    // Turns the subclass's inputs on and off around a run.
    virtual void setInputsEnabled(bool enabled) = 0;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    OnlineContext context_;
    Names names_;
    // Holds the subclass's shared inputs, above the table.
    QHBoxLayout* inputs_ = nullptr;
    BatchTable* table_ = nullptr;
    int resultColumn_ = 0;

  private:
    enum class State { Pending, Skipped, Done, Failed };
    void setResult(int row, const QString& text, const QColor& colour);
    void setRunning(bool running);

    QList<State> states_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool closeWhenDone_ = false;
    QProgressBar* progress_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
};

}  // namespace quorvane::online
