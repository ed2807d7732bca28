/*
 * A window that lists sender addresses from AddressRepository and lets the user add, change,
 * delete and mark one as the default. kFields ties each edited SenderAddress member to a grid
 * column and a line edit, so the grid, the form and formAddress all follow its order, with column
 * 0 holding the default mark. Choosing a row copies its address into the form, and the buttons
 * read the form back. Each successful change reloads the whole list from the database and then
 * reselects a row where it can.
 */
#include "address_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/address_repository.h"
#include "services/prompts.h"

namespace quorvane::print {
namespace {

using core::print::SenderAddress;

// One address member as the window shows it: the caption used for its column and form label, its
// line edit's object name, and a pointer to the member, read and written through .*.
struct FormField {
    const char16_t* caption;
    const char16_t* objectName;
    QString SenderAddress::*field;
};

// This order is the grid's column order after the default column and the form's row order;
// boxes_[c] belongs to kFields[c].
const FormField kFields[] = {
    {u"名称", u"名称框", &SenderAddress::aName},   {u"寄件人", u"寄件人框", &SenderAddress::name},
    {u"公司", u"公司框", &SenderAddress::company}, {u"城市", u"城市框", &SenderAddress::city},
    {u"电话", u"电话框", &SenderAddress::tel},     {u"手机", u"手机框", &SenderAddress::mobile},
    {u"网址", u"网址框", &SenderAddress::web},     {u"邮编/code", u"邮编框", &SenderAddress::code},
    {u"地址", u"地址框", &SenderAddress::address}, {u"备注", u"备注框", &SenderAddress::notes},
};

}  // namespace

// A separate window (Qt::Window) owned by owner and deleted on close. The column count is one for
// the default mark plus one per kFields entry.
AddressWindow::AddressWindow(db::Database& db, services::Prompts& prompts, QWidget* owner)
    : QWidget(owner, Qt::Window), db_(db), prompts_(prompts) {
    setWindowTitle(QStringLiteral("寄件地址设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("地址表格"));
    QStringList headers{QStringLiteral("默认")};
    for (const FormField& field : kFields) {
        headers << QString::fromUtf16(field.caption);
    }
    grid_->setColumnCount(static_cast<int>(headers.size()));
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only. Edits are made in the form and saved through the buttons.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto* form = new QFormLayout;
    for (const FormField& field : kFields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf16(field.objectName));
        form->addRow(QString::fromUtf16(field.caption) + QStringLiteral("："), box);
        boxes_ << box;
    }
    auto* buttons = new QHBoxLayout;
    const std::pair<const char16_t*, void (AddressWindow::*)()> actions[] = {
        {u"添加", &AddressWindow::add},
        {u"修改", &AddressWindow::change},
        {u"删除", &AddressWindow::remove},
        {u"设为默认", &AddressWindow::makeDefault}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(QString::fromUtf16(caption), this);
        button->setObjectName(QString::fromUtf16(caption) + QStringLiteral("按钮"));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("关闭按钮"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // currentCellChanged passes the new row first, so the lambda takes only that. Moving to any
    // cell of a row fills the form.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { showAddress(row); });
    resize(760, 560);
    // Runs last because it fills grid_, which must already exist.
    reload();
}

// On a failed read, reports an error and leaves addresses_ and the grid unchanged. Each row is
// rebuilt with new items, which the table owns.
bool AddressWindow::reload() {
    const std::optional<QList<SenderAddress>> all = db::AddressRepository(db_).all();
    if (!all) {
        prompts_.error(QStringLiteral("读取寄件地址失败"));
        return false;
    }
    // Grid rows keep the order of addresses_, so a row index is also an index into it; selected
    // and showAddress rely on this.
    addresses_ = *all;
    grid_->setRowCount(static_cast<int>(addresses_.size()));
    for (int row = 0; row < addresses_.size(); ++row) {
        const SenderAddress& address = addresses_[row];
        grid_->setItem(row, 0, new QTableWidgetItem(address.isDefault ? QStringLiteral("√") : QString()));
        for (int c = 0; c < static_cast<int>(std::size(kFields)); ++c) {
            grid_->setItem(row, c + 1, new QTableWidgetItem(address.*kFields[c].field));
        }
    }
    grid_->resizeColumnsToContents();
    return true;
}

SenderAddress AddressWindow::formAddress() const {
    SenderAddress address;
    for (int c = 0; c < static_cast<int>(std::size(kFields)); ++c) {
        // Every member is trimmed. id and the default flag keep their default values, which is why
        // change sets id itself.
        address.*kFields[c].field = boxes_[c]->text().trimmed();
    }
    return address;
}

void AddressWindow::showAddress(int row) {
    // The table reports -1 when it has no current cell.
    if (row < 0 || row >= addresses_.size()) {
        return;
    }
    for (int c = 0; c < static_cast<int>(std::size(kFields)); ++c) {
        boxes_[c]->setText(addresses_[row].*kFields[c].field);
    }
}

const SenderAddress* AddressWindow::selected() const {
    const int row = grid_->currentRow();
    // Points into addresses_, so it is valid only until the next reload replaces the list.
    return row >= 0 && row < addresses_.size() ? &addresses_[row] : nullptr;
}

void AddressWindow::add() {
    db::AddressRepository repository(db_);
    if (!repository.add(formAddress())) {
        prompts_.warning(repository.problem());
        return;
    }
    reload();
    grid_->setCurrentCell(grid_->rowCount() - 1, 0);
    prompts_.information(QStringLiteral("寄件地址添加成功！"));
}

void AddressWindow::change() {
    const SenderAddress* current = selected();
    if (!current) {
        prompts_.warning(QStringLiteral("请先在列表中选择要修改的地址"));
        return;
    }
    SenderAddress address = formAddress();
    // The form holds no id, so the selected address supplies it.
    address.id = current->id;
    // Saved before reload rebuilds the grid, so the same row can be selected again afterwards.
    const int row = grid_->currentRow();
    db::AddressRepository repository(db_);
    if (!repository.change(address)) {
        prompts_.warning(repository.problem());
        return;
    }
    reload();
    grid_->setCurrentCell(row, 0);
    prompts_.information(QStringLiteral("寄件地址修改成功！"));
}

void AddressWindow::remove() {
    const SenderAddress* current = selected();
    if (!current) {
        prompts_.warning(QStringLiteral("请先在列表中选择要删除的地址"));
        return;
    }
    // aName is read before removal, while current still points into the list.
    if (!prompts_.askYesNo(QStringLiteral("确定要删除寄件地址“%1”吗？").arg(current->aName))) {
        return;
    }
    db::AddressRepository repository(db_);
    if (!repository.remove(current->id)) {
        prompts_.error(QStringLiteral("删除寄件地址失败"));
        return;
    }
    reload();
}

void AddressWindow::makeDefault() {
    const SenderAddress* current = selected();
    if (!current) {
        prompts_.warning(QStringLiteral("请先在列表中选择要设为默认的地址"));
        return;
    }
    // Saved before reload, as in change, so the row stays selected after the default mark moves.
    const int row = grid_->currentRow();
    db::AddressRepository repository(db_);
    if (!repository.setDefault(current->id)) {
        prompts_.error(QStringLiteral("设置默认寄件地址失败：") + repository.problem());
        return;
    }
    reload();
    grid_->setCurrentCell(row, 0);
}

}  // namespace quorvane::print
