#include "orders/order_list_presenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/orders/order_status.h"
#include "db/order_statements.h"
#include "orders/order_detail_presenter.h"
#include "orders/order_id_reader.h"
#include "ui/grid_columns.h"

namespace quorvane::orders {
namespace {

// The status texts of codes 5 and 6 end in blanks that make room for the
// rating label: they are clipped at the cell's edge, never shortened with "…".
class StatusCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideNone;
    }
};

// A plat or status text read as a whole number, -1 when it is none.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

OrderListPresenter::OrderListPresenter(AppContext& context, OrderListWidgets widgets,
                                       OrderDetailPresenter* detail, QObject* parent)
    : QObject(parent),
      context_(context),
      widgets_(std::move(widgets)),
      detail_(detail),
      repository_(context.db()),
      model_([this](const std::vector<qint64>& ids) { return repository_.listedOrders(ids); }, this) {
    fitter_ = std::make_unique<ui::RowHeightFitter>(widgets_.editBox,
                                                    [this] { return context_.sysutil().getSystemType(); });

    QTableView* grid = widgets_.grid;
    grid->setModel(&model_);
    ui::applyGridFont(grid);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(ui::kDefaultRowHeight);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setItemDelegateForColumn(OrderListModel::Status, new StatusCellDelegate(grid));
    grid->viewport()->installEventFilter(this);
    columns_ = new ui::GridColumns(grid, {75, 85, 60, 87, 82, 0, 90, 60, 77}, OrderListModel::Address,
                                   OrderListModel::Status);
    columns_->apply();

    ratingLabel_ = widgets_.ratingLabel;
    if (!ratingLabel_) {
        ratingLabel_ = new QLabel(QStringLiteral("评价"), grid->viewport());
        ratingLabel_->setObjectName(QStringLiteral("评价标签"));
        ratingLabel_->setCursor(Qt::PointingHandCursor);
        ratingLabel_->setStyleSheet(QStringLiteral("color: #0000ff; background: transparent;"));
        ratingLabel_->adjustSize();
    }
    ratingLabel_->hide();
    ratingLabel_->installEventFilter(this);

    liveTimer_ = new QTimer(this);
    liveTimer_->setInterval(kLiveRefreshMs);
    connect(liveTimer_, &QTimer::timeout, this, &OrderListPresenter::refreshVisibleRows);
    liveTimer_->start();

    detailTimer_ = new QTimer(this);
    detailTimer_->setSingleShot(true);
    detailTimer_->setInterval(kDetailDelayMs);
    connect(detailTimer_, &QTimer::timeout, this, &OrderListPresenter::showCurrentOrderLines);
    grid->installEventFilter(this);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const auto [first, last] = selectedBlock();
        if (first != last || first != currentRow()) {
            ratingLabel_->hide();
        }
    });
    connect(grid, &QTableView::doubleClicked, this, [this] {
        const int row = currentRow();
        if (row < 0) {
            return;
        }
        if (detail_) {
            detail_->fill(rows().id(row));
        }
        emit orderActivated(row);
    });
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OrderListPresenter::placeRatingLabel);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &OrderListPresenter::placeRatingLabel);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            &OrderListPresenter::placeRatingLabel);

    if (OrderFilterBar* bar = widgets_.filterBar) {
        connect(bar->conditionBox(), &QComboBox::currentIndexChanged, this,
                &OrderListPresenter::conditionChanged);
        connect(bar->conditionBox(), &QComboBox::activated, this, &OrderListPresenter::conditionActivated);
        connect(bar->queryButton(), &QPushButton::clicked, this, &OrderListPresenter::queryButtonPressed);
        connect(bar->textBox(), &QLineEdit::returnPressed, this, &OrderListPresenter::queryButtonPressed);
        connect(bar->statusBox(), &QComboBox::currentIndexChanged, this, [this] {
            runSearch(request(core::orders::SearchCondition::Status));
            markSearchedByChange();
        });
        // Choosing the status that is shown already searches again.
        connect(bar->statusBox(), &QComboBox::activated, this, [this] {
            if (!std::exchange(searchedByChange_, false)) {
                runSearch(request(core::orders::SearchCondition::Status));
            }
        });
        // Choosing another operator shows that operator's orders at once. Only
        // the user's choice counts: refilling the box at a login does not search.
        connect(bar->operatorBox(), &QComboBox::activated, this, &OrderListPresenter::operatorChosen);
    }
    if (widgets_.progress) {
        widgets_.progress->hide();
    }
}

OrderListPresenter::~OrderListPresenter() {
    // A fill that is still letting window events run stops at once; a read
    // on the worker is abandoned (the reader stops its statement).
    ++generation_;
    endWaits();
}

void OrderListPresenter::setReadBatchSize(int ids) {
    readBatchSize_ = ids;
    if (idReader_) {
        idReader_->setBatchSize(ids);
    }
}

OrderIdReader& OrderListPresenter::idReader() {
    const db::ServerParams& params = context_.db().params();
    const auto same = [](const db::ServerParams& a, const db::ServerParams& b) {
        return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password &&
               a.database == b.database;
    };
    if (!idReader_ || !same(idReader_->params(), params)) {
        // The interface's connection was opened anew elsewhere.
        idReader_ = std::make_unique<OrderIdReader>(params);
        if (readBatchSize_ > 0) {
            idReader_->setBatchSize(readBatchSize_);
        }
    }
    return *idReader_;
}

void OrderListPresenter::endWaits() {
    for (QEventLoop* loop : waits_) {
        loop->quit();
    }
}

core::orders::SearchRequest OrderListPresenter::request(core::orders::SearchCondition condition) const {
    core::orders::SearchRequest r;
    r.condition = condition;
    r.today = QDate::currentDate();
    r.filterTemporary = widgets_.filterTemporary && widgets_.filterTemporary->isChecked();
    if (const OrderFilterBar* bar = widgets_.filterBar) {
        r.text = bar->textBox()->text();
        r.from = bar->fromBox()->date();
        r.to = bar->toBox()->date();
        r.status = std::max(0, bar->statusBox()->currentIndex());
        r.operatorName = bar->operatorFilter();
    }
    return r;
}

core::orders::SearchRequest OrderListPresenter::currentRequest() const {
    const int entry = widgets_.filterBar ? widgets_.filterBar->conditionBox()->currentIndex() : 0;
    return request(static_cast<core::orders::SearchCondition>(std::max(0, entry)));
}

void OrderListPresenter::search() {
    runSearch(currentRequest());
}

void OrderListPresenter::conditionChanged(int entry) {
    ratingLabel_->hide();
    widgets_.filterBar->showCondition(entry);
    const auto condition = static_cast<core::orders::SearchCondition>(entry);
    if (core::orders::searchesWhenChosen(condition)) {
        runSearch(request(condition));
        markSearchedByChange();
    }
}

void OrderListPresenter::markSearchedByChange() {
    // A box emits its activation right after its change, without events in
    // between; the mark is gone by the time the operator can choose again.
    searchedByChange_ = true;
    QTimer::singleShot(0, this, [this] { searchedByChange_ = false; });
}

void OrderListPresenter::conditionActivated(int entry) {
    if (std::exchange(searchedByChange_, false)) {
        return;
    }
    // The entry shown already: its search runs again (the text and date
    // conditions wait for the query button as before).
    const auto condition = static_cast<core::orders::SearchCondition>(entry);
    if (core::orders::searchesWhenChosen(condition)) {
        runSearch(request(condition));
    }
}

void OrderListPresenter::refresh(const QString& currentOrderId) {
    search();
    if (!currentOrderId.isEmpty()) {
        selectOrder(currentOrderId);
    }
}

void OrderListPresenter::showOrders(const QStringList& orderIds) {
    core::orders::SearchRequest given;
    given.condition = core::orders::SearchCondition::GivenOrders;
    given.orderIds = orderIds;
    runSearch(given);
}

bool OrderListPresenter::reloadRow(int row) {
    const QString id = rows().id(row);
    if (id.isEmpty()) {
        return false;
    }
    core::orders::SearchRequest one;
    one.condition = core::orders::SearchCondition::GivenOrders;
    one.orderIds = {id};
    db::OrderCursor cursor = repository_.search(db::searchStatement(one));
    if (!cursor.ok() || !cursor.next()) {
        return false;
    }
    cursor.release();
    // Still stored: the whole row is read again (cells, colour, entries).
    if (!model_.reread(row, row)) {
        return false;
    }
    if (row == currentRow()) {
        emit currentRowChanged(row);
        updateRatingLabel(row);
    }
    return true;
}

bool OrderListPresenter::showStoredStatus(const QString& orderId) {
    const int row = static_cast<int>(rows().rowOf(orderId));
    if (row < 0) {
        return false;
    }
    const std::optional<int> status = repository_.storedStatus(orderId);
    if (!status) {
        return false;
    }
    model_.setRowStatusCode(row, *status);
    if (row == currentRow()) {
        emit currentRowChanged(row);
        updateRatingLabel(row);
    }
    return true;
}

bool OrderListPresenter::selectOrder(const QString& orderId) {
    const int row = static_cast<int>(rows().rowOf(orderId));
    if (row < 0) {
        return false;
    }
    const QModelIndex index = model_.index(row, 0);
    widgets_.grid->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    widgets_.grid->scrollTo(index);
    detailTimer_->start();
    return true;
}

void OrderListPresenter::showCurrentOrderLines() {
    const int row = currentRow();
    if (detail_ && row >= 0) {
        detail_->fill(rows().id(row));
    }
}

void OrderListPresenter::operatorChosen() {
    // A text condition whose box is still empty has nothing to search for yet.
    const auto condition =
        static_cast<core::orders::SearchCondition>(widgets_.filterBar->conditionBox()->currentIndex());
    if (core::orders::isTextSearch(condition) && widgets_.filterBar->textBox()->text().isEmpty()) {
        return;
    }
    search();
}

void OrderListPresenter::queryButtonPressed() {
    OrderFilterBar* bar = widgets_.filterBar;
    const auto condition = static_cast<core::orders::SearchCondition>(bar->conditionBox()->currentIndex());
    if (condition != core::orders::SearchCondition::DateRange && bar->textBox()->text().isEmpty()) {
        context_.prompts().plain(QStringLiteral("请输入查询条件！"));
        bar->textBox()->setFocus();
        return;
    }
    if (condition == core::orders::SearchCondition::DateRange &&
        bar->toBox()->date() < bar->fromBox()->date()) {
        context_.prompts().plain(QStringLiteral("结束时间不得小于起始时间，请重新选择！"));
        bar->toBox()->setDate(QDate::currentDate());
        bar->toBox()->setFocus();
        return;
    }
    runSearch(request(condition));
}

void OrderListPresenter::runSearch(const core::orders::SearchRequest& searchRequest) {
    const quint64 generation = ++generation_;
    // An older search waiting for its list gives way.
    endWaits();
    if (idReader_) {
        idReader_->cancel();
    }
    // The first screen of orders is read and shown at once; a longer list is
    // then read whole, as ids only, on the worker while the first screen can
    // be used. The text searches compare every order anyway: the worker reads
    // their whole list.
    if (core::orders::isTextSearch(searchRequest.condition)) {
        readWhole(searchRequest, generation, false);
        return;
    }
    db::OrderIdCursor first = repository_.searchIds(searchRequest, kFirstScreenRows);
    if (!first.ok()) {
        // Too slow for a first screen (or failed): the whole search decides.
        readWhole(searchRequest, generation, false);
        return;
    }
    if (first.size() == 0) {
        ratingLabel_->hide();
        model_.clear();
        setMessage(QString());
        return;
    }
    if (first.size() < kFirstScreenRows) {
        fill(first, searchRequest);
        return;
    }
    startFill(first.size());
    std::vector<qint64> ids;
    while (first.next()) {
        if (std::find(ids.begin(), ids.end(), first.id()) == ids.end()) {
            ids.push_back(first.id());
        }
    }
    first.release();
    model_.appendIds(ids);
    QPointer<OrderListPresenter> alive(this);
    filling_ = true;
    QApplication::processEvents();
    if (!alive || generation != generation_) {
        return;
    }
    readWhole(searchRequest, generation, true);
}

void OrderListPresenter::readWhole(const core::orders::SearchRequest& searchRequest, quint64 generation,
                                   bool afterFirstScreen) {
    QProgressBar* progress = widgets_.progress;
    if (!afterFirstScreen) {
        // Nothing is known of the result yet: the bar runs busy until the
        // server has it.
        startFill(0);
        setMessage(QString());
    }
    OrderIdReader& reader = idReader();
    const quint64 read = reader.read(searchRequest);
    WholeListFill whole;
    whole.shown = model_.rowCount();
    enum class End { Open, Finished, Failed };
    End end = End::Open;
    int records = 0;
    int temporary = 0;
    QEventLoop wait;
    connect(&reader, &OrderIdReader::started, &wait, [&](quint64 number, int total) {
        if (number != read) {
            return;
        }
        whole.records = total;
        if (progress) {
            progress->setMaximum(total);
            progress->setValue(0);
        }
    });
    connect(&reader, &OrderIdReader::batchRead, &wait,
            [&](quint64 number, const std::vector<qint64>& ids, int recordsRead) {
                if (number == read) {
                    listRead(whole, ids, recordsRead);
                }
            });
    connect(&reader, &OrderIdReader::finished, &wait, [&](quint64 number, int total, int temporaries) {
        if (number == read) {
            end = End::Finished;
            records = total;
            temporary = std::max(0, temporaries);
            wait.quit();
        }
    });
    connect(&reader, &OrderIdReader::failed, &wait, [&](quint64 number, const QString&) {
        if (number == read) {
            end = End::Failed;
            wait.quit();
        }
    });
    QPointer<OrderListPresenter> alive(this);
    filling_ = true;
    waits_.push_back(&wait);
    wait.exec();
    if (!alive) {
        return;
    }
    waits_.erase(std::find(waits_.begin(), waits_.end(), &wait));
    if (generation != generation_) {
        // A newer search took over the list (and the reader).
        return;
    }
    filling_ = false;
    if (end == End::Open) {
        // The event loops were told to end (the program closes).
        reader.cancel();
        if (progress) {
            progress->hide();
        }
        return;
    }
    if (end == End::Failed || (!afterFirstScreen && records == 0)) {
        if (progress) {
            progress->hide();
        }
        if (!afterFirstScreen) {
            // A failed statement counts as an empty result.
            ratingLabel_->hide();
            model_.clear();
        }
        // After a first screen, the list keeps it; the count cannot be given.
        setMessage(QString());
        return;
    }
    if (whole.agrees && whole.position < whole.shown) {
        // Orders of the first screen left the search in between.
        keepFirstRows(whole.position);
    }
    // The grid lays out its rows now rather than at its next turn, so that
    // its scroll range holds the whole list for what follows the search.
    widgets_.grid->doItemsLayout();
    if (progress) {
        progress->setValue(records);
        progress->hide();
    }
    setMessage(temporary == 0
                   ? QStringLiteral("共有 %1 条订单记录").arg(records)
                   : QStringLiteral("共有 %1 条订单记录，其中有 %2 条临时订单").arg(records).arg(temporary));
    if (detail_) {
        detail_->clearPicture();
    }
}

void OrderListPresenter::listRead(WholeListFill& whole, const std::vector<qint64>& ids, int recordsRead) {
    // The rows of a first screen shown already stay when the whole list
    // starts with them (it does unless another desk changed the orders in
    // between: the rows from the first difference on are then listed anew).
    std::vector<qint64> added;
    added.reserve(ids.size());
    for (const qint64 id : ids) {
        if (whole.agrees && whole.position < whole.shown && rows().idAt(whole.position) != id) {
            whole.agrees = false;
            keepFirstRows(whole.position);
        }
        if (!whole.agrees || whole.position >= whole.shown) {
            added.push_back(id);
        }
        ++whole.position;
    }
    model_.appendIds(added);
    if (widgets_.progress) {
        widgets_.progress->setValue(recordsRead);
    }
    setMessage(
        QStringLiteral("共有 %1 条订单记录，正在处理第 %2 条订单").arg(whole.records).arg(recordsRead));
}

void OrderListPresenter::keepFirstRows(qsizetype count) {
    std::vector<qint64> kept(rows().ids().begin(), rows().ids().begin() + count);
    model_.clear();
    model_.appendIds(kept);
}

void OrderListPresenter::startFill(int total) {
    QProgressBar* progress = widgets_.progress;
    if (progress) {
        progress->setMaximum(total);
        progress->setValue(0);
        progress->show();
    }
    ratingLabel_->hide();
    model_.clear();
    if (detail_) {
        detail_->reset();
    }
}

void OrderListPresenter::fill(db::OrderIdCursor& cursor, const core::orders::SearchRequest& searchRequest) {
    const quint64 generation = generation_;
    const int total = cursor.size();
    startFill(total);
    QProgressBar* progress = widgets_.progress;
    // Only the ids are kept for every row; the view reads the texts of the
    // rows it shows. The product-code and tracking-number searches return one
    // record per matching line or shipment: an order is listed once.
    const bool repeats = searchRequest.condition == core::orders::SearchCondition::ProductCode ||
                         searchRequest.condition == core::orders::SearchCondition::TrackingNumber;
    std::unordered_set<qint64> listed;
    std::vector<qint64> batch;
    int read = 0;
    QElapsedTimer timer;
    timer.start();
    qint64 nextProgress = progressInterval_;
    QPointer<OrderListPresenter> alive(this);
    filling_ = true;
    while (cursor.next()) {
        ++read;
        const qint64 id = cursor.id();
        if (!repeats || listed.insert(id).second) {
            batch.push_back(id);
        }
        if (timer.elapsed() >= nextProgress) {
            // Show what is read so far and let the window respond.
            model_.appendIds(batch);
            batch.clear();
            if (progress) {
                progress->setValue(read);
            }
            setMessage(QStringLiteral("共有 %1 条订单记录，正在处理第 %2 条订单").arg(total).arg(read));
            QApplication::processEvents();
            if (!alive) {
                return;
            }
            if (generation != generation_) {
                filling_ = false;
                return;
            }
            nextProgress = timer.elapsed() + progressInterval_;
        }
    }
    filling_ = false;
    model_.appendIds(batch);
    cursor.release();
    const int temporary = repository_.temporaryCount(searchRequest).value_or(0);
    if (progress) {
        progress->setValue(read);
        progress->hide();
    }
    setMessage(temporary == 0
                   ? QStringLiteral("共有 %1 条订单记录").arg(read)
                   : QStringLiteral("共有 %1 条订单记录，其中有 %2 条临时订单").arg(read).arg(temporary));
    if (detail_) {
        detail_->clearPicture();
    }
}

void OrderListPresenter::refreshVisibleRows() {
    // Never while a search fills the list: its rows are still coming.
    QTableView* grid = widgets_.grid;
    if (filling_ || model_.rowCount() == 0) {
        return;
    }
    const int first = std::max(0, grid->rowAt(0));
    int last = grid->rowAt(grid->viewport()->height() - 1);
    if (last < 0) {
        last = model_.rowCount() - 1;
    }
    const std::optional<std::vector<int>> changed = model_.reread(first, last);
    if (!changed) {
        return;
    }
    const int current = currentRow();
    if (std::find(changed->begin(), changed->end(), current) != changed->end()) {
        // The menus and the rating label follow the current order's new status.
        emit currentRowChanged(current);
        updateRatingLabel(current);
    }
}

void OrderListPresenter::setMessage(const QString& text) {
    message_ = text;
    if (widgets_.setMessage) {
        widgets_.setMessage(text);
    }
}

int OrderListPresenter::currentRow() const {
    const QModelIndex current = widgets_.grid->selectionModel()->currentIndex();
    return current.isValid() && rows().isValidRow(current.row()) ? current.row() : -1;
}

std::pair<int, int> OrderListPresenter::selectedBlock() const {
    int first = -1;
    int last = -1;
    for (const QItemSelectionRange& range : widgets_.grid->selectionModel()->selection()) {
        first = first < 0 ? range.top() : std::min(first, range.top());
        last = std::max(last, range.bottom());
    }
    if (first < 0) {
        const int row = currentRow();
        return {row, row};
    }
    return {first, last};
}

void OrderListPresenter::clearCurrentCell() {
    widgets_.grid->selectionModel()->clearCurrentIndex();
    // Without a current order the pane shows no order's lines either.
    if (detail_) {
        detail_->clearLines();
        detail_->clearPicture();
    }
}

void OrderListPresenter::currentChanged(const QModelIndex& current) {
    const int row = current.isValid() && rows().isValidRow(current.row()) ? current.row() : -1;
    emit currentRowChanged(row);
    updateRatingLabel(row);
    // Only the operator's own moves (a click, the arrow keys) bring an order's
    // lines into the pane; the row the grid makes current by itself (on focus,
    // after a search) leaves the search's count in the status bar.
    if (row >= 0 && operatorMoving_) {
        detailTimer_->start();
    } else if (row < 0) {
        detailTimer_->stop();
    }
}

void OrderListPresenter::updateRatingLabel(int row) {
    QTableView* grid = widgets_.grid;
    const int status = row >= 0 ? wholeNumber(rows().status(row)) : -1;
    const int plat = row >= 0 ? wholeNumber(rows().plat(row)) : -1;
    const int previous = model_.wrappedRow();
    if (previous >= 0 && previous != row) {
        grid->verticalHeader()->resizeSection(previous, ui::kDefaultRowHeight);
    }
    if ((status == 5 || status == 6) && (plat == 0 || plat == 1)) {
        model_.setWrappedRow(row);
        const int width = grid->horizontalHeader()->sectionSize(OrderListModel::Status);
        grid->verticalHeader()->resizeSection(
            row, fitter_->height(width, model_.cellText(row, OrderListModel::Status)));
        placeRatingLabel();
        ratingLabel_->show();
        ratingLabel_->raise();
    } else {
        model_.setWrappedRow(-1);
        ratingLabel_->hide();
    }
}

void OrderListPresenter::placeRatingLabel() {
    const int row = model_.wrappedRow();
    if (row < 0 || !ratingLabel_) {
        return;
    }
    // In the lower right part of the status cell, following the cell when the
    // list scrolls.
    const QRect cell = widgets_.grid->visualRect(model_.index(row, OrderListModel::Status));
    ratingLabel_->adjustSize();
    const int x = std::min(cell.left() + 27, cell.right() - ratingLabel_->width());
    const int y = cell.bottom() - ratingLabel_->height() + 1;
    if (ratingLabel_->parentWidget() == widgets_.grid->viewport()) {
        ratingLabel_->move(x, y);
    } else {
        ratingLabel_->move(ratingLabel_->parentWidget()->mapFrom(widgets_.grid->viewport(), QPoint(x, y)));
    }
}

bool OrderListPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widgets_.grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
            emit orderOpenRequested(currentRow());
            return true;
        }
    }
    if ((watched == widgets_.grid && event->type() == QEvent::KeyPress) ||
        (watched == widgets_.grid->viewport() && event->type() == QEvent::MouseButtonPress)) {
        // The grid handles the event right after this filter; a row it makes
        // current meanwhile is the operator's choice.
        operatorMoving_ = true;
        QTimer::singleShot(0, this, [this] { operatorMoving_ = false; });
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == ratingLabel_ && mouse->button() == Qt::LeftButton) {
            emit ratingRequested();
        } else if (watched == widgets_.grid->viewport() && mouse->button() == Qt::RightButton &&
                   currentRow() >= 0) {
            emit contextMenuRequested(mouse->globalPosition().toPoint());
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::orders
