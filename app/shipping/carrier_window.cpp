/*
 * Shows every carrier from the repository in a read-only grid, with each row's carrier id kept in
 * rowIds_ at the same index. It offers add, enable/hide, modify and delete through a pop-up menu
 * whose actions the buttons under the grid also trigger. Each command turns the selected grid row
 * into an id through selectedRow and rowIds_. Adding and modifying open one CarrierEditWindow at a
 * time, and its closed signal calls reload, which rebuilds the grid and rowIds_ from the database.
 * Column widths and row heights are recomputed on resizes and header resizes, so the note column
 * fills the spare width and wrapped text fits.
 */
#include "shipping/carrier_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/carrier_repository.h"
#include "shipping/carrier_edit_window.h"
#include "shipping/record_grid.h"
#include "ui/app_context.h"
#include "ui/table_items.h"
#include "ui/window_frame.h"

namespace quorvane::shipping {
namespace {

// The order matches the header labels set in reload and the indexes into kWidths; ColumnCount
// sizes that array.
enum Column { Number, Name, Phone, Address, Note, Enabled, ColumnCount };
// The note width is 0 because reload skips the note column and stretchNoteColumn gives it whatever
// width the others leave.
constexpr int kWidths[ColumnCount] = {30, 80, 80, 250, 0, 30};

}  // namespace

CarrierWindow::CarrierWindow(AppContext& context, QWidget* owner)
    : QWidget(owner, Qt::Window),
      context_(context),
      grid_(new QTableWidget(this)),
      menu_(new QMenu(this)),
      fittingEdit_(new QPlainTextEdit(this)),
      fitter_(fittingEdit_, [&context] { return context.sysutil().getSystemType(); }) {
    setObjectName(QStringLiteral("物流管理"));
    setWindowTitle(QStringLiteral("物流管理..."));
    resize(kWidth, kHeight);
    fittingEdit_->setObjectName(QStringLiteral("编辑框1"));
    fittingEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The edit is only handed to fitter_ and never added to a layout, so it stays hidden.
    fittingEdit_->hide();

    grid_->setObjectName(QStringLiteral("物流信息表格"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->hide();
    // With the custom policy the grid emits customContextMenuRequested, handled below so the menu
    // can be adjusted to the selection before it opens.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's commands as buttons under the grid; those for a carrier
    // wait for a selected row, as the menu shows them only then.
    auto* addButton = new QPushButton(QStringLiteral("添加新物流"), this);
    addButton->setObjectName(QStringLiteral("添加按钮"));
    modifyButton_ = new QPushButton(QStringLiteral("修改物流信息"), this);
    modifyButton_->setObjectName(QStringLiteral("修改按钮"));
    toggleButton_ = new QPushButton(QStringLiteral("启用/隐藏"), this);
    toggleButton_->setObjectName(QStringLiteral("启用隐藏按钮"));
    deleteButton_ = new QPushButton(QStringLiteral("删除物流信息"), this);
    deleteButton_->setObjectName(QStringLiteral("删除按钮"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 6);
    buttons->addWidget(addButton);
    buttons->addWidget(modifyButton_);
    buttons->addWidget(toggleButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    menu_->setObjectName(QStringLiteral("右键菜单"));
    add_ = menu_->addAction(QStringLiteral("添加新物流"));
    toggle_ = menu_->addAction(QStringLiteral("启用/隐藏"));
    modify_ = menu_->addAction(QStringLiteral("修改物流信息"));
    delete_ = menu_->addAction(QStringLiteral("删除物流信息"));
    // Each action's object name is its visible text.
    for (QAction* action : menu_->actions()) {
        action->setObjectName(action->text());
    }
    connect(add_, &QAction::triggered, this, &CarrierWindow::openAdd);
    connect(toggle_, &QAction::triggered, this, &CarrierWindow::toggleSelected);
    connect(modify_, &QAction::triggered, this, &CarrierWindow::openModify);
    connect(delete_, &QAction::triggered, this, &CarrierWindow::deleteSelected);
    // prepareMenu runs before every popup, so the carrier entries appear only with a selected row;
    // the point is in viewport coordinates, hence the mapping through the viewport.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        prepareMenu();
        menu_->popup(grid_->viewport()->mapToGlobal(point));
    });
    // openModify returns at once when no row is selected.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { openModify(); });
    // The buttons trigger the menu actions instead of calling the slots, so both paths run the
    // same connected slot.
    connect(addButton, &QPushButton::clicked, add_, &QAction::trigger);
    connect(modifyButton_, &QPushButton::clicked, modify_, &QAction::trigger);
    connect(toggleButton_, &QPushButton::clicked, toggle_, &QAction::trigger);
    connect(deleteButton_, &QPushButton::clicked, delete_, &QAction::trigger);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &CarrierWindow::enableRowButtons);
    // Any other column's resize re-stretches the note column, and the rows are always refit
    // because wrapping depends on the widths.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section != Note) {
            stretchNoteColumn();
        }
        fitRows();
    });
    reload();
}

// clear() also drops the header labels, so labels and widths are set again on every reload, before
// the stretch that sums those widths.
void CarrierWindow::reload() {
    addMode_ = false;
    grid_->clear();
    grid_->setRowCount(0);
    grid_->setColumnCount(ColumnCount);
    grid_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("物流公司"),
                                      QStringLiteral("联系电话"), QStringLiteral("查询网址"),
                                      QStringLiteral("备注"), QStringLiteral("启用")});
    for (int column = 0; column < ColumnCount; ++column) {
        if (column != Note) {
            grid_->setColumnWidth(column, kWidths[column]);
        }
    }
    stretchNoteColumn();
    // rowIds_ is refilled in grid order, so rowIds_[row] is the carrier shown in that row.
    rowIds_.clear();

    db::CarrierRepository repository(context_.db());
    const std::optional<QList<db::CarrierRow>> carriers = repository.all();
    // A failed read leaves the grid with headers and no rows.
    if (!carriers) {
        return;
    }
    for (const db::CarrierRow& carrier : *carriers) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        rowIds_ << carrier.id;
        // The number is the 1-based position, not the id: the third carrier shows 3.
        grid_->setItem(row, Number, ui::readOnlyItem(QString::number(row + 1)));
        grid_->setItem(row, Name, ui::readOnlyItem(carrier.name));
        grid_->setItem(row, Phone, ui::readOnlyItem(carrier.tel));
        grid_->setItem(row, Address, ui::readOnlyItem(carrier.http));
        grid_->setItem(row, Note, ui::readOnlyItem(carrier.note));
        // The cell holds only a check state; since it is read-only, toggleSelected is what changes
        // it.
        QTableWidgetItem* enabled = ui::readOnlyItem(QString());
        enabled->setCheckState(carrier.enabled ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(row, Enabled, enabled);
    }
    // Row heights depend on the widths set above, so fitting comes last.
    fitRows();
    enableRowButtons();
}

void CarrierWindow::enableRowButtons() {
    const bool selected = selectedRow() >= 0;
    modifyButton_->setEnabled(selected);
    toggleButton_->setEnabled(selected);
    deleteButton_->setEnabled(selected);
}

// setColumnWidth inside stretchColumn can emit sectionResized and lead back here; the flag makes
// such a nested call return.
void CarrierWindow::stretchNoteColumn() {
    if (stretching_) {
        return;
    }
    stretching_ = true;
    stretchColumn(grid_, Note);
    stretching_ = false;
}

void CarrierWindow::fitRows() {
    // Only these text columns can raise a row above the default height.
    fitRowHeights(grid_, fitter_, {Name, Phone, Address, Note});
}

void CarrierWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    stretchNoteColumn();
    fitRows();
}

int CarrierWindow::selectedRow() const {
    // Passing rowIds_.size() makes a selection past the loaded carriers count as none.
    return selectedRecordRow(grid_, rowIds_.size());
}

void CarrierWindow::prepareMenu() {
    const bool selected = selectedRow() >= 0;
    // The add entry is left visible with or without a selection.
    toggle_->setVisible(selected);
    modify_->setVisible(selected);
    delete_->setVisible(selected);
}

void CarrierWindow::openAdd() {
    addMode_ = true;
    openEditWindow(true);
}

void CarrierWindow::openModify() {
    if (selectedRow() < 0) {
        return;
    }
    openEditWindow(false);
}

void CarrierWindow::openEditWindow(bool addMode) {
    // An open edit window is closed first, so editWindow_ tracks at most one; as a QPointer it
    // reads null once that window is deleted.
    if (editWindow_) {
        editWindow_->close();
    }
    // rowIds_.value gives an empty id rather than failing for an index out of range.
    const QString id = addMode ? QString() : rowIds_.value(selectedRow());
    auto* window = new CarrierEditWindow(context_, addMode, id, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // reload on close makes the grid show whatever the edit window saved.
    connect(window, &CarrierEditWindow::closed, this, &CarrierWindow::reload);
    editWindow_ = window;
    ui::centreOverOwner(window);
    window->show();
}

void CarrierWindow::deleteSelected() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    const QString id = rowIds_[row];
    // The name only feeds the messages; a missing cell gives an empty name.
    const QString name = grid_->item(row, Name) ? grid_->item(row, Name)->text() : QString();
    db::CarrierRepository repository(context_.db());
    const std::optional<db::CarrierRepository::CarrierUse> use = repository.use(id);
    // An empty result means the references could not be read, so nothing is deleted.
    if (!use) {
        context_.prompts().error(QStringLiteral("物流信息读取失败，请检查数据库连接"));
        return;
    }
    // A carrier that shipments, templates or the settings still refer to is
    // kept: its records would lose their tracking address. Hiding it takes it
    // out of every choice instead.
    if (use->inUse()) {
        // With 3 shipments and the default setting the list reads "3 条发货记录、系统设置的默认物流".
        QStringList reasons;
        if (use->shipments > 0) {
            reasons << QStringLiteral("%1 条发货记录").arg(use->shipments);
        }
        if (use->templates > 0) {
            reasons << QStringLiteral("%1 个快递单模板").arg(use->templates);
        }
        if (use->isDefault) {
            reasons << QStringLiteral("系统设置的默认物流");
        }
        context_.prompts().warning(
            QStringLiteral("物流“%1”仍被%2使用，不能删除。\r\n不再使用时请用“启用/隐藏”将其隐藏。")
                .arg(name, reasons.join(QStringLiteral("、"))));
        return;
    }
    // The question comes only after the reference check has passed.
    if (!context_.prompts().askYesNo(QStringLiteral("确定要永久删除物流“%1”吗？删除后无法恢复。").arg(name),
                                     services::MessageIcon::Warning)) {
        return;
    }
    if (!repository.remove(id)) {
        context_.prompts().error(QStringLiteral("物流删除失败，请检查数据库连接与删除权限"));
        return;
    }
    reload();
}

void CarrierWindow::toggleSelected() {
    const int row = selectedRow();
    if (row < 0) {
        return;
    }
    db::CarrierRepository repository(context_.db());
    // toggle returns the state before the switch; an empty result ends the method without a
    // message.
    const std::optional<bool> wasEnabled = repository.toggle(rowIds_[row]);
    if (!wasEnabled) {
        return;
    }
    // The messages report the new state: a carrier that was enabled is now disabled.
    if (*wasEnabled) {
        context_.prompts().warning(QStringLiteral("该物流已被禁用"));
    } else {
        context_.prompts().information(QStringLiteral("该物流已启用"));
    }
    // The cell is updated in place instead of reloading, so the selection stays on the row.
    if (QTableWidgetItem* item = grid_->item(row, Enabled)) {
        item->setCheckState(*wasEnabled ? Qt::Unchecked : Qt::Checked);
    }
}

}  // namespace quorvane::shipping
