#include "order_windows/entry_window.h"

#include "core/orders/order_status.h"

namespace quorvane::orders {

EntryWindow::EntryWindow(AppContext& context, std::function<void()> clearDetailPane, QWidget* parent)
    : OrderFormWindow(context, Kind::Entry, std::move(clearDetailPane), parent) {
    orderTypeBox_->addItems(entryTypeEntries());
    connect(orderTypeBox_, &QComboBox::currentIndexChanged, this,
            [this](int entry) { setOrderTypeColour(colourOf(orderTypeColour(entry))); });
    orderTypeBox_->setCurrentIndex(static_cast<int>(OrderStatus::Paid));
    connect(confirmButton_, &QPushButton::clicked, this, [this] { insertOrder(); });
}

QString EntryWindow::emptyNameMessage() const {
    return QStringLiteral("您还未输入要添加的产品名称哦！");
}

EntryWindow::InsertOutcome EntryWindow::insertOrder() {
    if (saving_) {
        return InsertOutcome::Refused;
    }
    OrderDraft order = draft();
    if (!checkBeforeSave(order, QStringLiteral("您尚未添加任何产品！"))) {
        return InsertOutcome::Refused;
    }
    saving_ = true;
    // Nothing can be changed or pressed twice while the pictures are fetched
    // and the order is written.
    setEnabled(false);
    readPictures(order);
    db::OrderEntryRepository repository(context_.db(), lockTimeoutSeconds_);
    const db::InsertResult result = repository.insertDraft(order, payDateText());
    setEnabled(true);
    saving_ = false;
    services::Prompts& prompts = context_.prompts();
    switch (result.outcome) {
        case db::SaveOutcome::Duplicate:
            // The window stays open with everything typed: the operator may
            // correct the number or keep the data for another order.
            prompts.warning(
                QStringLiteral("此订单编号已存在，请重新添加(注：一个网店订单号只能添加一个订单)"));
            return InsertOutcome::Duplicate;
        case db::SaveOutcome::Stored:
            insertedOrderId_ = result.orderId;
            prompts.information(QStringLiteral("订单添加成功！"));
            finishSave();
            return InsertOutcome::Stored;
        case db::SaveOutcome::Failed:
            break;
    }
    prompts.error(QStringLiteral("订单添加失败，请检查数据库连接与插入权限"));
    finishSave();
    return InsertOutcome::Failed;
}

}  // namespace quorvane::orders
