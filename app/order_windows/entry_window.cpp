#include "order_windows/entry_window.h"

#include "core/orders/order_entry.h"
#include "core/orders/order_status.h"
#include "db/order_entry_repository.h"

namespace quorvane::orders {

void EntryRole::attach(OrderFormWindow& form) {
    form.setOrderTypeEntries(core::orders::entryTypeEntries(),
                             static_cast<int>(core::orders::OrderStatus::Paid));
}

QString EntryRole::emptyNameMessage() const {
    return QStringLiteral("您还未输入要添加的产品名称哦！");
}

EntryRole::InsertOutcome EntryRole::insertOrder(OrderFormWindow& form) {
    if (saving_) {
        return InsertOutcome::Refused;
    }
    core::orders::OrderDraft order = form.draft();
    if (!form.checkBeforeSave(order, QStringLiteral("您尚未添加任何产品！"))) {
        return InsertOutcome::Refused;
    }
    saving_ = true;
    // Nothing can be changed or pressed twice while the pictures are fetched
    // and the order is written.
    form.setEnabled(false);
    form.readPictures(order);
    db::OrderEntryRepository repository(form.context().db(), lockTimeoutSeconds_);
    const QString payDate = form.payDateText();
    const db::InsertResult result = repository.insertDraft(order, payDate);
    form.setEnabled(true);
    saving_ = false;
    services::Prompts& prompts = form.context().prompts();
    switch (result.outcome) {
        case db::SaveOutcome::Duplicate:
            // The window stays open with everything typed: the operator may
            // correct the number or keep the data for another order.
            prompts.warning(
                QStringLiteral("此订单编号已存在，请重新添加(注：一个网店订单号只能添加一个订单)"));
            return InsertOutcome::Duplicate;
        case db::SaveOutcome::Stored:
            insertedOrderId_ = result.orderId;
            // A pasted page keeps its own payment date, which may lie outside
            // the list's days: the operator is told where the order is.
            prompts.information(form.savedMessage(QStringLiteral("订单添加成功！"), payDate));
            form.finishSave(result.orderId);
            return InsertOutcome::Stored;
        case db::SaveOutcome::Unknown:
            // The window stays open with everything typed: the operator
            // looks the order up before saving it again.
            prompts.warning(core::orders::saveOutcomeUnknownMessage(order));
            return InsertOutcome::Failed;
        case db::SaveOutcome::Failed:
            break;
    }
    prompts.error(QStringLiteral("订单添加失败，请检查数据库连接与插入权限"));
    form.finishSave(QString());
    return InsertOutcome::Failed;
}

EntryWindow::EntryWindow(AppContext& context, std::function<void(const QString&)> afterSave, QWidget* parent)
    : EntryWindow(context, new EntryRole, std::move(afterSave), parent) {}

EntryWindow::EntryWindow(AppContext& context, EntryRole* role, std::function<void(const QString&)> afterSave,
                         QWidget* parent)
    : OrderFormWindow(context, std::unique_ptr<OrderFormRole>(role), std::move(afterSave), parent),
      entry_(*role) {}

}  // namespace quorvane::orders
