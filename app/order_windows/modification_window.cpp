#include "order_windows/modification_window.h"

#include <algorithm>

#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"

namespace quorvane::orders {

ModificationWindow::ModificationWindow(AppContext& context, QString orderId,
                                       std::function<void()> clearDetailPane, QWidget* parent)
    : OrderFormWindow(context, Kind::Modification, std::move(clearDetailPane), parent),
      orderId_(std::move(orderId)),
      repository_(context.db()) {
    connect(orderTypeBox_, &QComboBox::currentIndexChanged, this,
            [this](int entry) { setOrderTypeColour(colourOf(orderTypeColour(entry))); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { save(); });
}

QString ModificationWindow::emptyNameMessage() const {
    return QStringLiteral("您还未输入要修改的产品名称哦！");
}

bool ModificationWindow::load() {
    lookup().setSuppressed(true);
    const std::optional<db::StoredOrder> order = repository_.order(orderId_);
    if (!order) {
        // A failing statement, or an order another desk deleted meanwhile.
        context_.prompts().error(QStringLiteral("订单信息读取失败！"));
        lookup().setSuppressed(false);
        return false;
    }
    if (order->payDate.isValid()) {
        dateBox_->setDate(order->payDate.date());
    }
    selectText(sourceBox_, order->account);
    selectText(operatorBox_, order->service);

    loadedStatus_ = statusCode(order->status).value_or(0);
    const ModificationStatusList statuses = modificationStatusList(loadedStatus_);
    eightEntries_ = statuses.eightEntries;
    {
        const QSignalBlocker quiet(orderTypeBox_);
        orderTypeBox_->clear();
        orderTypeBox_->addItems(statuses.entries);
        orderTypeBox_->setCurrentIndex(-1);
    }
    orderTypeBox_->setCurrentIndex(statuses.selected);

    userBox_->setText(order->user);
    numberBox_->setText(order->tOrder);
    nameBox_->setText(order->name);
    telBox_->setText(order->tel);
    mobileBox_->setText(order->mobile);
    zipBox_->setText(order->zip);
    addressBox_->setText(order->address);
    notesBox_->setPlainText(order->notes);

    const std::optional<std::vector<db::StoredLine>> lines = repository_.lines(orderId_);
    if (!lines) {
        context_.prompts().error(QStringLiteral("产品信息读取失败！"));
        lookup().setSuppressed(false);
        return false;
    }
    setDraftLines(db::OrderEntryRepository::draftLines(*lines));
    {
        const QSignalBlocker quiet(specBox_);
        specBox_->clear();
        specBox_->setEditText(QString());
    }
    {
        const QSignalBlocker quiet(colourBox_);
        colourBox_->clear();
        colourBox_->addItem(QString::fromUtf8(products::kAnyColour));
    }
    lookup().clearCurrentProduct();
    lookup().setSuppressed(false);
    return true;
}

void ModificationWindow::lineAdded() {
    // The next line starts unlinked.
    lookup().clearCurrentProduct();
}

int ModificationWindow::storedLineCount() const {
    const QList<DraftLine>& lines = lineModel().lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [](const DraftLine& line) { return line.isStored(); }));
}

bool ModificationWindow::removeLine(int row) {
    const DraftLine line = lineModel().line(row);
    if (!line.isStored()) {
        removeRow(row);
        return true;
    }
    // A stored line is deleted at once; it stays listed when that fails.
    if (!repository_.deleteLine(line.storedLineId)) {
        context_.prompts().error(QStringLiteral("删除产品失败，请检查数据库连接！"));
        return false;
    }
    removeRow(row);
    context_.prompts().information(QStringLiteral("删除产品成功！！"));
    return true;
}

std::optional<QByteArray> ModificationWindow::storedPicture(int row) {
    const DraftLine line = lineModel().line(row);
    if (!line.isStored()) {
        return std::nullopt;
    }
    return repository_.storedPicture(line.storedLineId);
}

bool ModificationWindow::save() {
    OrderDraft order = draft();
    if (saving_ || !checkBeforeSave(order, QStringLiteral("您尚未修改任何产品！"))) {
        return false;
    }
    saving_ = true;
    setEnabled(false);
    const int status = savedStatus(loadedStatus_, eightEntries_, orderTypeBox_->currentIndex());
    readPictures(order);
    const bool stored = repository_.updateDraft(orderId_, order, payDateText(), status);
    setEnabled(true);
    saving_ = false;
    if (stored) {
        context_.prompts().information(QStringLiteral("订单修改成功！"));
    } else {
        context_.prompts().error(QStringLiteral("订单修改失败，请检查数据库连接与插入权限"));
    }
    finishSave();
    return stored;
}

}  // namespace quorvane::orders
