/*
 * Runs the shared batch on a table of orders. setRows fills the table, adds the result column and
 * gives each row a state: pending, or skipped with its reason in grey. start gathers the pending
 * and failed rows, asks the subclass readyToStart, then calls runRow for each in turn, writing the
 * result and its colour into the row and advancing the bar. Between rows it pumps events, so stop
 * and close only set flags that end the loop after the row in hand. A close asked for during the
 * run is carried out after the summary has been shown. BatchTable turns the editor's Enter into
 * the onEnter callback.
 */
#include "batch_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "services/prompts.h"

namespace quorvane::online {
namespace {

const QColor kFailed(0xc0, 0x00, 0x00);
const QColor kSkipped(0x80, 0x80, 0x80);
const QColor kDone(0x00, 0x70, 0x00);
constexpr int kWidestColumn = 200;
constexpr int kResultColumn = 160;

}  // namespace

// The index is read before the base class closes the editor. SubmitModelCache is the hint the
// delegate gives on Enter; it is passed on as NoHint, so only onEnter decides what follows an
// Enter.
void BatchTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex edited = currentIndex();
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableWidget::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter && onEnter && edited.isValid()) {
        onEnter(edited.row(), edited.column());
    }
}

// Subclasses put their shared inputs into inputs_. WA_DeleteOnClose frees the window once a close
// goes through, and closeEvent holds that back during a run.
BatchWindow::BatchWindow(const OnlineContext& context, const Names& names, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context), names_(names) {
    setObjectName(names_.window);
    setWindowTitle(names_.window);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    inputs_ = new QHBoxLayout;
    layout->addLayout(inputs_);

    table_ = new BatchTable(this);
    table_->setObjectName(names_.table);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    // Scrolled by pixels: a cell brought into view before the window has its
    // size must not leave the first columns scrolled away once it has.
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout;
    progress_ = new QProgressBar;
    progress_->setObjectName(names_.progress);
    // A range of 0 to 1 stands until setRows sets the real count; a 0 to 0 range would turn the
    // bar into a busy indicator.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("%v / %m"));
    bottom->addWidget(progress_, 1);
    startButton_ = new QPushButton(names_.startText);
    startButton_->setObjectName(names_.start);
    startButton_->setDefault(true);
    stopButton_ = new QPushButton(QStringLiteral("停止"));
    stopButton_->setObjectName(names_.stop);
    stopButton_->setEnabled(false);
    bottom->addWidget(startButton_);
    bottom->addWidget(stopButton_);
    layout->addLayout(bottom);
    connect(startButton_, &QPushButton::clicked, this, &BatchWindow::start);
    connect(stopButton_, &QPushButton::clicked, this, &BatchWindow::stop);
}

// The result column comes after the given headers, so resultColumn_ equals the header count: 8
// headers give columns 0 to 7, the result at 8, and 9 columns in all. Every cell is made read-only
// here, so a subclass that wants an editable cell must set its flags afterwards. The states are
// rebuilt from scratch, one per row.
void BatchWindow::setRows(const QStringList& headers, const QList<Row>& rows) {
    resultColumn_ = static_cast<int>(headers.size());
    table_->clear();
    table_->setColumnCount(resultColumn_ + 1);
    table_->setHorizontalHeaderLabels(headers + QStringList{QStringLiteral("结果")});
    table_->setRowCount(static_cast<int>(rows.size()));
    states_.clear();
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column <= resultColumn_; ++column) {
            auto* item = new QTableWidgetItem(rows[row].cells.value(column));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(item->text());
            table_->setItem(row, column, item);
        }
        const bool skipped = !rows[row].cannot.isEmpty();
        states_ << (skipped ? State::Skipped : State::Pending);
        setResult(row, rows[row].cannot, kSkipped);
    }
    table_->resizeColumnsToContents();
    // Each width is the content width plus 12 pixels, capped at kWidestColumn: content of 90 gives
    // 102, and content of 240 gives 200.
    for (int column = 0; column < resultColumn_; ++column) {
        // Some room around the text; long texts are cut and shown whole as tips.
        table_->setColumnWidth(column, qMin(table_->columnWidth(column) + 12, kWidestColumn));
    }
    table_->setColumnWidth(resultColumn_, kResultColumn);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Only pending rows count toward the bar, with at least 1, so a table whose rows are all
    // skipped shows 0 / 1.
    progress_->setRange(
        0, qMax(1, static_cast<int>(std::count(states_.begin(), states_.end(), State::Pending))));
    progress_->setValue(0);
}

// A row outside the table reads as skipped. Failed rows count as pending, so a new start retries
// them.
bool BatchWindow::pending(int row) const {
    const State state = states_.value(row, State::Skipped);
    return state == State::Pending || state == State::Failed;
}

// Column 0 holds the order id; setRows gives every row an item there.
QStringList BatchWindow::orderIds() const {
    QStringList ids;
    for (int row = 0; row < table_->rowCount(); ++row) {
        ids << table_->item(row, 0)->text();
    }
    return ids;
}

QString BatchWindow::resultText(int row) const {
    const QTableWidgetItem* item = table_->item(row, resultColumn_);
    return item ? item->text() : QString();
}

// The row must already have its result item from setRows.
void BatchWindow::setResult(int row, const QString& text, const QColor& colour) {
    QTableWidgetItem* item = table_->item(row, resultColumn_);
    item->setText(text);
    item->setForeground(colour);
    item->setToolTip(text);
}

void BatchWindow::setRunning(bool running) {
    running_ = running;
    startButton_->setEnabled(!running);
    stopButton_->setEnabled(running);
    setInputsEnabled(!running);
}

// Only a flag is set. The loop in start checks it before the next row, so the row in hand
// finishes.
void BatchWindow::stop() {
    if (running_) {
        stopRequested_ = true;
        stopButton_->setEnabled(false);
    }
}

// The zero timer runs after the first layout. The table first scrolls back to column 0, then
// brings the current cell into view.
void BatchWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Laid out now: start from the first column, with the current cell in view.
    QTimer::singleShot(0, this, [this] {
        table_->horizontalScrollBar()->setValue(0);
        if (QTableWidgetItem* current = table_->currentItem()) {
            table_->scrollToItem(current);
        }
    });
}

void BatchWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The order in hand is finished first; the run then closes the window.
        closeWhenDone_ = true;
        stop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The rows are fixed before the run starts: pending ones and earlier failures, never skipped or
// done rows.
void BatchWindow::start() {
    if (running_) {
        return;
    }
    QList<int> rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (pending(row)) {
            rows << row;
        }
    }
    if (rows.isEmpty()) {
        context_.prompts.information(QStringLiteral("没有需要%1的订单。").arg(names_.action));
        return;
    }
    if (!readyToStart()) {
        return;
    }
    // Moving the current cell makes the view commit and close the open editor, so runRow reads the
    // typed text from the cell.
    if (table_->editing()) {
        // A number still being typed counts as entered.
        table_->setCurrentCell(table_->currentRow(), 0);
    }
    stopRequested_ = false;
    setRunning(true);
    // The bar now counts this run's rows, which can differ from the count setRows used if rows
    // failed before.
    progress_->setRange(0, static_cast<int>(rows.size()));
    progress_->setValue(0);

    int succeeded = 0;
    int processed = 0;
    QStringList failures;
    for (const int row : rows) {
        if (stopRequested_) {
            break;
        }
        table_->scrollToItem(table_->item(row, 0));
        setResult(row, QStringLiteral("正在%1……").arg(names_.action), palette().color(QPalette::Text));
        // The "in progress" text gets painted, but user input is held back until runRow has
        // started.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QString failure = runRow(row);
        if (failure.isEmpty()) {
            states_[row] = State::Done;
            setResult(row, names_.doneText, kDone);
            ++succeeded;
        } else {
            states_[row] = State::Failed;
            setResult(row, failure, kFailed);
            failures << QStringLiteral("订单 %1：%2").arg(table_->item(row, 0)->text(), failure);
        }
        progress_->setValue(++processed);
        // Lets the stop button (and a close) in between two orders.
        QApplication::processEvents();
    }
    setRunning(false);

    // Rows left unreached because of a stop: with 10 rows and a stop after 4, left is 6 and the
    // "stopped" summary is used.
    const qsizetype left = rows.size() - processed;
    QString summary = left > 0 ? QStringLiteral("批量%1已停止：成功 %2 单，失败 %3 单，未处理 %4 单")
                                     .arg(names_.action)
                                     .arg(succeeded)
                                     .arg(failures.size())
                                     .arg(left)
                               : QStringLiteral("批量%1完成：成功 %2 单，失败 %3 单")
                                     .arg(names_.action)
                                     .arg(succeeded)
                                     .arg(failures.size());
    if (!failures.isEmpty()) {
        summary += u'\n' + failures.join(u'\n');
    }
    if (failures.isEmpty()) {
        context_.prompts.information(summary);
    } else {
        context_.prompts.warning(summary);
    }
    // The flag is cleared first. running_ is already false, so this second close passes closeEvent
    // and the window is deleted.
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        close();
    }
}

}  // namespace quorvane::online
