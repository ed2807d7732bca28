/*
 * Lists the shipment records of the order that selectedOrderId_ returns, with ids_ and notes_
 * holding each row's id and note at the grid row index. Below the grid the window shows either the
 * current row's note or an edit area for adding or modifying one record. Typing in the carrier box
 * fills the look-up list names_ with matching carriers and, at the same indexes, the hidden list
 * templates_ with their tracking templates. Picking a name writes the template into the address
 * box, and later number edits refill it; loading_ suppresses both reactions while code fills the
 * boxes. save checks the values, writes through ShipmentRepository and calls reset, which reloads
 * the grid and returns to the view layout.
 */
#include "shipping/shipment_window.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include "core/orders/amounts.h"
#include "core/shipping/tracking.h"
#include "core/text/gbk_text.h"
#include "db/carrier_repository.h"
#include "db/shipment_repository.h"
#include "shipping/record_grid.h"
#include "ui/app_context.h"
#include "ui/table_items.h"
#include "ui/window_frame.h"

namespace quorvane::shipping {
namespace {

// The order matches the header labels set in reset.
enum Column { Date, Carrier, Number, Freight, Address, ColumnCount };
// Address gets 0 because reset sets widths only for the columns before it and then stretches it.
constexpr int kWidths[ColumnCount] = {75, 75, 115, 45, 0};
// The note view below takes the rest of the view height: kViewHeight − 150 − 8.
constexpr int kGridHeight = 150;
// The look-up list grows by this much for each carrier beyond the third.
constexpr int kExtraItemHeight = 12;

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

// selectedOrderId_ is called each time reset or save needs the order, so a new order selection
// takes effect at the next reset.
ShipmentWindow::ShipmentWindow(AppContext& context, std::function<QString()> selectedOrderId, QWidget* owner)
    : QWidget(owner, Qt::Window),
      context_(context),
      selectedOrderId_(std::move(selectedOrderId)),
      grid_(new QTableWidget(this)),
      noteView_(new QPlainTextEdit(this)),
      editArea_(new QGroupBox(this)),
      menu_(new QMenu(this)),
      fittingEdit_(new QPlainTextEdit(this)),
      fitter_(fittingEdit_, [&context] { return context.sysutil().getSystemType(); }) {
    setObjectName(QStringLiteral("物流信息查询"));
    setWindowTitle(QStringLiteral("物流信息查询"));
    fittingEdit_->setObjectName(QStringLiteral("编辑框1"));
    fittingEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fittingEdit_->hide();

    grid_->setObjectName(QStringLiteral("物流查询表格"));
    grid_->setMinimumHeight(kGridHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->hide();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets Enter or Space on the grid open the current row's address.
    grid_->installEventFilter(this);
    noteView_->setObjectName(QStringLiteral("备注编辑框"));
    noteView_->setReadOnly(true);
    noteView_->setFixedHeight(kViewHeight - kGridHeight - 8);

    editArea_->setObjectName(QStringLiteral("分组框1"));
    date_ = new QDateEdit(editArea_);
    date_->setObjectName(QStringLiteral("日期框1"));
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setCalendarPopup(true);
    date_->setDate(QDate::currentDate());
    carrier_ = lineEdit(editArea_, "物流公司框");
    number_ = lineEdit(editArea_, "物流单号框");
    freight_ = lineEdit(editArea_, "物流运费框");
    address_ = lineEdit(editArea_, "查询网址框");
    note_ = lineEdit(editArea_, "备注框");
    confirm_ = new QPushButton(QStringLiteral("确定添加(&O)"), editArea_);
    confirm_->setObjectName(QStringLiteral("按钮1"));
    cancel_ = new QPushButton(QStringLiteral("取消添加(&C)"), editArea_);
    cancel_->setObjectName(QStringLiteral("按钮2"));

    // Two columns of label and box, the address and the note across both.
    auto* fields = new QGridLayout;
    auto addLabel = [this](QGridLayout* grid, const QString& text, int row, int column) {
        grid->addWidget(new QLabel(text, editArea_), row, column);
    };
    addLabel(fields, QStringLiteral("发货日期："), 0, 0);
    fields->addWidget(date_, 0, 1);
    addLabel(fields, QStringLiteral("物流公司："), 0, 2);
    fields->addWidget(carrier_, 0, 3);
    addLabel(fields, QStringLiteral("物流单号："), 1, 0);
    fields->addWidget(number_, 1, 1);
    addLabel(fields, QStringLiteral("物流运费："), 1, 2);
    auto* freight = new QHBoxLayout;
    freight->addWidget(freight_, 1);
    freight->addWidget(new QLabel(QStringLiteral("元"), editArea_));
    fields->addLayout(freight, 1, 3);
    addLabel(fields, QStringLiteral("物流查询网址："), 2, 0);
    fields->addWidget(address_, 2, 1, 1, 3);
    addLabel(fields, QStringLiteral("备注："), 3, 0);
    fields->addWidget(note_, 3, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel_);
    auto* editLayout = new QVBoxLayout(editArea_);
    editLayout->setContentsMargins(8, 6, 8, 6);
    editLayout->addLayout(fields);
    editLayout->addLayout(buttons);

    // The grid on top; below it the note of the current row, or the edit area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(grid_, 1);
    layout->addWidget(noteView_);
    layout->addWidget(editArea_);

    // The carrier look-up drops down from the carrier box.
    names_ = new QListWidget(editArea_);
    names_->setObjectName(QStringLiteral("列表框1"));
    names_->hide();
    // Both the list and the carrier box are filtered for the arrow keys and Enter that move
    // between them.
    names_->installEventFilter(this);
    carrier_->installEventFilter(this);
    // templates_ is never shown; it only holds the templates parallel to names_, so one index,
    // pickIndex_, serves both.
    templates_ = new QListWidget(this);
    templates_->setObjectName(QStringLiteral("列表框2"));
    templates_->hide();

    menu_->setObjectName(QStringLiteral("物流信息右键"));
    track_ = menu_->addAction(QStringLiteral("跟踪货物状态"));
    copy_ = menu_->addAction(QStringLiteral("复制物流信息"));
    modify_ = menu_->addAction(QStringLiteral("修改物流信息"));
    add_ = menu_->addAction(QStringLiteral("增加物流记录"));
    delete_ = menu_->addAction(QStringLiteral("删除物流记录"));
    for (QAction* action : menu_->actions()) {
        action->setObjectName(action->text());
    }
    connect(track_, &QAction::triggered, this, &ShipmentWindow::trackSelected);
    connect(copy_, &QAction::triggered, this, &ShipmentWindow::copySelected);
    connect(modify_, &QAction::triggered, this, &ShipmentWindow::modifySelected);
    connect(add_, &QAction::triggered, this, &ShipmentWindow::addRecord);
    connect(delete_, &QAction::triggered, this, &ShipmentWindow::deleteSelected);
    // No entries are hidden; the menu opens only over a record row.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (selectedRow() >= 0) {
            menu_->popup(grid_->viewport()->mapToGlobal(point));
        }
    });
    // Moving onto a cell shows that row's note, or opens the link when the cell is in the address
    // column.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { currentCellMoved(row, column); });
    // Any other column's resize re-stretches the address column, and rows are refit because
    // wrapping depends on the widths.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section != Address) {
            stretchAddressColumn();
        }
        fitRows();
    });
    connect(carrier_, &QLineEdit::textChanged, this, &ShipmentWindow::lookUpCarrier);
    connect(number_, &QLineEdit::textChanged, this, &ShipmentWindow::numberChanged);
    connect(confirm_, &QPushButton::clicked, this, &ShipmentWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &ShipmentWindow::cancel);
    // reset runs last so the grid loads after every widget exists.
    reset();
}

bool ShipmentWindow::editing() const {
    // isVisibleTo(this) reads the edit area's own state relative to the window, so the answer
    // holds even while the window is hidden.
    return editArea_->isVisibleTo(this);
}

void ShipmentWindow::showEditLayout(bool edit) {
    editArea_->setVisible(edit);
    noteView_->setVisible(!edit);
    // Only the height passed depends on the layout: kEditHeight while editing, kViewHeight
    // otherwise.
    ui::fixSizeToContents(this, QSize(kWidth, edit ? kEditHeight : kViewHeight));
}

// Leaves editing, returns to add mode and rebuilds the grid; with no selected order the grid stays
// empty.
void ShipmentWindow::reset() {
    showEditLayout(false);
    mode_ = Mode::Add;
    grid_->clear();
    grid_->setRowCount(0);
    grid_->setColumnCount(ColumnCount);
    grid_->setHorizontalHeaderLabels({QStringLiteral("发货日期"), QStringLiteral("物流公司"),
                                      QStringLiteral("物流单号"), QStringLiteral("运费"),
                                      QStringLiteral("货物信息跟踪网址")});
    for (int column = 0; column < Address; ++column) {
        grid_->setColumnWidth(column, kWidths[column]);
    }
    stretchAddressColumn();
    ids_.clear();
    notes_.clear();
    noteView_->clear();

    const QString orderId = selectedOrderId_();
    if (orderId.isEmpty()) {
        return;
    }
    db::ShipmentRepository repository(context_.db());
    const std::optional<QList<db::ShipmentRow>> shipments = repository.forOrder(orderId);
    if (!shipments) {
        return;
    }
    // Address cells are blue and underlined to look like links, as moving onto them opens them.
    QFont underlined = grid_->font();
    underlined.setUnderline(true);
    for (const db::ShipmentRow& shipment : *shipments) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        ids_ << shipment.id;
        notes_ << shipment.note;
        grid_->setItem(row, Date,
                       ui::readOnlyItem(shipment.date.date().toString(QStringLiteral("yyyy-MM-dd"))));
        grid_->setItem(row, Carrier, ui::readOnlyItem(shipment.carrier));
        grid_->setItem(row, Number, ui::readOnlyItem(shipment.number));
        // freightCell formats the stored freight for display; modifySelected turns it back with
        // freightFromCell.
        grid_->setItem(row, Freight, ui::readOnlyItem(core::shipping::freightCell(shipment.freight)));
        QTableWidgetItem* address = ui::readOnlyItem(shipment.url);
        address->setForeground(QColor(0, 0, 255));
        address->setFont(underlined);
        grid_->setItem(row, Address, address);
    }
    fitRows();
}

void ShipmentWindow::stretchAddressColumn() {
    if (stretching_) {
        return;
    }
    stretching_ = true;
    stretchColumn(grid_, Address);
    stretching_ = false;
}

void ShipmentWindow::fitRows() {
    fitRowHeights(grid_, fitter_, {Date, Carrier, Number, Freight, Address});
}

void ShipmentWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    stretchAddressColumn();
    fitRows();
}

int ShipmentWindow::selectedRow() const {
    return selectedRecordRow(grid_, ids_.size());
}

void ShipmentWindow::currentCellMoved(int row, int column) {
    // A row outside the loaded records is ignored.
    if (row < 0 || row >= ids_.size()) {
        return;
    }
    if (column != Address) {
        noteView_->setPlainText(notes_[row]);
        return;
    }
    open(grid_->item(row, Address)->text());
    // The current cell is cleared (the row stays selected), so that the next
    // click on the address opens it again.
    QMetaObject::invokeMethod(
        this,
        [this] { grid_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate); },
        Qt::QueuedConnection);
}

void ShipmentWindow::open(const QString& address) {
    // Only web addresses go to the desktop's opener: the text comes from the
    // shared database, and a local file or program named there is not run.
    // An address saved without "http://" still opens.
    if (const QString link = core::shipping::trackingLink(address); !link.isEmpty()) {
        context_.sysutil().openWebsite(link);
    }
}

void ShipmentWindow::trackSelected() {
    const int row = selectedRow();
    if (row >= 0) {
        open(grid_->item(row, Address)->text());
    }
}

void ShipmentWindow::copySelected() {
    const int row = selectedRow();
    // Without a selected record nothing is copied.
    if (row < 0) {
        return;
    }
    const QString number = grid_->item(row, Number)->text();
    const bool withCarrier =
        context_.prompts().show({services::MessageIcon::Information,
                                 QStringLiteral("复制物流公司与物流单号请点击‘是’，只复制物流单号请点击‘否’"),
                                 {},
                                 services::Buttons::YesNo,
                                 false}) == services::Answer::Yes;
    // Yes copies carrier, number and freight as formatted by shipmentCopyText; any other answer
    // copies the number alone.
    const QString text = withCarrier
                             ? core::shipping::shipmentCopyText(grid_->item(row, Carrier)->text(), number,
                                                                grid_->item(row, Freight)->text())
                             : number;
    // The clipboard is checked for null before use.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

void ShipmentWindow::modifySelected() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    // loading_ keeps the textChanged handlers from running the look-up or rewriting the address
    // while the row's values fill the boxes.
    loading_ = true;
    mode_ = Mode::Modify;
    showEditLayout(true);
    confirm_->setText(QStringLiteral("确定修改(&O)"));
    cancel_->setText(QStringLiteral("取消修改(&C)"));
    // The date is parsed with the same format reset wrote it in.
    date_->setDate(QDate::fromString(grid_->item(row, Date)->text(), QStringLiteral("yyyy-MM-dd")));
    carrier_->setText(grid_->item(row, Carrier)->text());
    number_->setText(grid_->item(row, Number)->text());
    freight_->setText(core::shipping::freightFromCell(grid_->item(row, Freight)->text()));
    address_->setText(grid_->item(row, Address)->text());
    // The note of the row being modified (not whatever the note box shows).
    note_->setText(notes_[row]);
    // The id is kept for save, since the selection can change while the form is open.
    modifiedId_ = ids_[row];
    templates_->clear();
    // One template rebuilt from the saved address and number, at index 0, so later number edits
    // rewrite the address from it.
    templates_->addItem(core::shipping::rebuildTemplate(address_->text(), number_->text()));
    pickIndex_ = 0;
    names_->hide();
    loading_ = false;
}

void ShipmentWindow::addRecord() {
    // Add mode makes save insert a record for the selected order instead of updating one.
    mode_ = Mode::Add;
    showEditLayout(true);
    confirm_->setText(QStringLiteral("确定添加(&O)"));
    cancel_->setText(QStringLiteral("取消添加(&C)"));
}

void ShipmentWindow::cancel() {
    showEditLayout(false);
}

void ShipmentWindow::deleteSelected() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    if (!context_.prompts().askOkCancel(QStringLiteral("确定要删除本条物流记录？"),
                                        services::MessageIcon::Warning)) {
        return;
    }
    db::ShipmentRepository repository(context_.db());
    // reset runs only when removeRecorded reports success.
    if (repository.removeRecorded(ids_[row])) {
        context_.prompts().information(QStringLiteral("物流记录成功删除！"));
        reset();
    }
}

// Empty text hides the list; otherwise both lists are cleared together so their indexes stay
// aligned.
void ShipmentWindow::lookUpCarrier(const QString& text) {
    if (loading_) {
        return;
    }
    if (text.isEmpty()) {
        names_->hide();
        return;
    }
    db::CarrierRepository repository(context_.db());
    const std::optional<QList<db::CarrierRow>> carriers = repository.withNamePrefix(text);
    names_->clear();
    templates_->clear();
    // The list sits right under the carrier box in editArea_ coordinates, as wide as the box and
    // kListHeight tall.
    const QPoint below = carrier_->mapTo(editArea_, QPoint(0, carrier_->height()));
    names_->setGeometry(below.x(), below.y(), carrier_->width(), kListHeight);
    if (!carriers || carriers->isEmpty()) {
        names_->hide();
        return;
    }
    names_->show();
    names_->raise();
    int count = 0;
    for (const db::CarrierRow& carrier : *carriers) {
        ++count;
        names_->addItem(carrier.name);
        templates_->addItem(carrier.http);
        // Three matches fit kListHeight; five make it (5 − 3) × 12 + kListHeight, so 24 more.
        if (count > 3) {
            names_->resize(names_->width(), (count - 3) * kExtraItemHeight + kListHeight);
        }
    }
}

void ShipmentWindow::pickCarrier() {
    const int index = names_->currentRow();
    // A pick with no current row does nothing.
    if (index < 0) {
        return;
    }
    pickIndex_ = index;
    // Filling the name must not run the look-up again: the list of templates
    // stays the one the pick index points into.
    loading_ = true;
    carrier_->setText(names_->item(index)->text());
    loading_ = false;
    const QString trackingTemplate = templates_->item(index) ? templates_->item(index)->text() : QString();
    // A template with the number mark and a typed number is filled; otherwise the template goes in
    // as it is, mark included when the number is still empty.
    if (trackingTemplate.contains(core::shipping::placeholder()) && !number_->text().isEmpty()) {
        address_->setText(core::shipping::fillTemplate(trackingTemplate, number_->text()));
    } else {
        address_->setText(trackingTemplate);
    }
    names_->hide();
    // Focus returns to the carrier box with the cursor at its end and nothing selected.
    carrier_->setFocus();
    carrier_->end(false);
}

void ShipmentWindow::numberChanged(const QString& number) {
    // Only after a pick or a modify load, and only for an index inside templates_; a template
    // without the mark leaves the address as it is.
    if (loading_ || pickIndex_ < 0 || pickIndex_ >= templates_->count()) {
        return;
    }
    const QString trackingTemplate = templates_->item(pickIndex_)->text();
    if (trackingTemplate.contains(core::shipping::placeholder())) {
        address_->setText(core::shipping::fillTemplate(trackingTemplate, number));
    }
}

bool ShipmentWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Space counts as Enter in the list and the grid.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Down in the carrier box moves into a shown, non-empty list at its first item; Up on that
    // first item returns to the box.
    if (watched == carrier_ && key == Qt::Key_Down && names_->isVisible() && names_->count() > 0) {
        names_->setFocus();
        names_->setCurrentRow(0);
        return true;
    }
    if (watched == names_) {
        if (key == Qt::Key_Up && names_->currentRow() == 0) {
            carrier_->setFocus();
            carrier_->end(false);
            return true;
        }
        if (enter) {
            pickCarrier();
            return true;
        }
    }
    if (watched == grid_ && enter) {
        // The current cell may have been cleared after an address click, so the selected row is
        // the fallback.
        const int row = grid_->currentRow() >= 0 ? grid_->currentRow() : selectedRow();
        if (row >= 0 && row < ids_.size()) {
            open(grid_->item(row, Address)->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Refuses what the `order_express` columns cannot keep, with the form kept.
bool ShipmentWindow::checkValues() {
    struct Field {
        QLineEdit* box;
        qsizetype limit;
    };
    // Fields with limits up to 255 are counted in characters; the note's 65535 is counted in GBK
    // bytes, so 300 Chinese characters, 600 bytes, pass. Every field must also be representable in
    // GBK, and the first failing one gets the focus.
    const Field fields[] = {{carrier_, 255}, {number_, 50}, {freight_, 10}, {address_, 255}, {note_, 65535}};
    for (const Field& field : fields) {
        const QString text = field.box->text();
        const bool storable =
            core::text::isGbkRepresentable(text) &&
            (field.limit > 255 ? core::text::gbkLength(text) <= field.limit : text.size() <= field.limit);
        if (!storable) {
            context_.prompts().warning(QStringLiteral("输入的内容过长或含有无法保存的字符，请修改！"));
            field.box->setFocus();
            return false;
        }
    }
    // The freight is money: a decimal ≥ 0 with at most two decimals, or empty.
    if (!freight_->text().trimmed().isEmpty()) {
        const core::orders::NumberEntry entry =
            core::orders::enteredNumber(core::orders::NumberKind::Money, freight_->text());
        if (!entry.accepted()) {
            // The message names the field and comes from the same entry check used when saving.
            context_.prompts().warning(core::orders::numberMessage(QStringLiteral("物流运费"), entry));
            freight_->setFocus();
            return false;
        }
    }
    return true;
}

void ShipmentWindow::save() {
    if (!checkValues()) {
        return;
    }
    // The chosen day joined with the time of saving.
    const QString date = date_->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    db::ShipmentRow values;
    values.carrier = carrier_->text();
    values.number = number_->text();
    // An empty freight stays empty; otherwise the stored form of the accepted money entry is
    // written.
    values.freight =
        freight_->text().trimmed().isEmpty()
            ? QString()
            : core::orders::enteredNumber(core::orders::NumberKind::Money, freight_->text()).stored;
    values.url = address_->text();
    values.note = note_->text();
    db::ShipmentRepository repository(context_.db());
    services::Prompts& prompts = context_.prompts();
    if (mode_ == Mode::Modify) {
        // A modify updates the record kept in modifiedId_; any failure returns before reset, so
        // the form keeps its values.
        if (!repository.updateRecorded(modifiedId_, date, values)) {
            prompts.error(QStringLiteral("物流信息修改失败！"));
            return;
        }
        prompts.information(QStringLiteral("物流信息修改成功！"));
    } else {
        const QString orderId = selectedOrderId_();
        // Adding needs a selected order; without one the form stays open after the warning.
        if (orderId.isEmpty()) {
            prompts.warning(QStringLiteral("未选择订单！！"));
            return;
        }
        if (!repository.insertRecorded(orderId, date, values)) {
            prompts.error(QStringLiteral("物流信息添加失败！"));
            return;
        }
        prompts.information(QStringLiteral("物流信息添加成功！"));
    }
    // After success the grid reloads and the view layout returns.
    reset();
}

}  // namespace quorvane::shipping
