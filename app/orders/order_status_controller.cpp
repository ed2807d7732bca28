/*
 * Carries out the commands on the order list's selected rows through the order repository, and
 * keeps the list model and the status menus in step with what was stored. The constructor connects
 * the list's current-row and context-menu signals and each menu entry that exists to a method.
 * Each method reads the current row or selected block from the presenter, asks the operator
 * through the context's prompts where a step cannot be undone, writes through repository_, and
 * then either updates the row in place or refreshes the list. A status change is checked against
 * the row as listed, so a change made elsewhere in the meantime is offered as reload, overwrite or
 * cancel.
 */
#include "orders/order_status_controller.h"

#include <QDateTime>

#include "core/orders/conflict_choices.h"
#include "core/orders/order_history.h"
#include "core/orders/order_operations.h"
#include "core/orders/order_status.h"
#include "core/settings/settings_text.h"
#include "db/order_history_repository.h"
#include "orders/order_history_window.h"
#include "orders/order_list_presenter.h"

namespace quorvane::orders {
namespace {

// The question keeps its original wording and then spells out each button,
// since "否" (No) is the one that deletes for good.
const QString kDeleteQuestion = QStringLiteral(
    "确定要删除此订单吗？(删除后无法恢复，建议转为临时订单)"
    "\r\n\r\n点击‘是’转为临时订单，点击‘否’直接删除订单"
    "\r\n\r\n是：转为临时订单，订单保留，以后可再转为正式订单"
    "\r\n否：永久删除此订单及其产品和物流记录，无法恢复"
    "\r\n取消：不做任何改动");
const QString kClearShipmentsQuestion = QStringLiteral("订单已转换成功！   是否清除订单的发货记录？");
const QString kOtherShopQuestion = QStringLiteral("您所要合并的订单不在同一网店，确定要合并吗？");

// orders counts every row of the merge, the kept one included; mergeSelected passes last - first +
// 1, so a block of rows 3 to 5 reads 3.
QString sameShopMergeQuestion(int orders) {
    return QStringLiteral("确定要把选中的 %1 条订单合并为一条订单吗？合并后无法撤销。").arg(orders);
}

// Every OrderMenuActions member is a QPointer that can be null when the entry was not found, so a
// missing entry is simply not connected; with receiver as the context object the connection ends
// when the controller is destroyed.
void onTriggered(QAction* action, QObject* receiver, const std::function<void()>& handler) {
    if (action) {
        QObject::connect(action, &QAction::triggered, receiver, [handler] { handler(); });
    }
}

}  // namespace

OrderStatusController::OrderStatusController(AppContext& context, OrderListPresenter& list,
                                             OrderMenuActions& actions,
                                             std::function<void(const QString&)> openOrderStatus,
                                             QObject* parent)
    : QObject(parent),
      context_(context),
      list_(list),
      actions_(actions),
      openOrderStatus_(std::move(openOrderStatus)),
      repository_(context.db()) {
    // Each change of the current row re-applies the status rule, so the menus always describe the
    // order under the cursor.
    connect(&list_, &OrderListPresenter::currentRowChanged, this, [this] { updateStatusMenus(); });
    connect(&list_, &OrderListPresenter::contextMenuRequested, this, &OrderStatusController::showContextMenu);
    // Only slots 1 to 8 of the status array are connected; the code handed on later is read from
    // the entry's data, not from this index.
    for (int code = 1; code <= 8; ++code) {
        QAction* entry = actions_.status[static_cast<size_t>(code)];
        if (entry) {
            connect(entry, &QAction::triggered, this,
                    [this, entry](bool checked) { statusEntryTriggered(entry, checked); });
        }
    }
    onTriggered(actions_.convertMain, this, [this] { convertToFormal(); });
    onTriggered(actions_.convertContext, this, [this] { convertToFormal(); });
    onTriggered(actions_.deleteOrHide, this, [this] { deleteOrHide(); });
    onTriggered(actions_.deleteContext, this, [this] { deleteOrHide(); });
    onTriggered(actions_.merge, this, [this] { mergeSelected(); });
    onTriggered(actions_.history, this, [this] { showHistory(); });
    if (openOrderStatus_) {
        onTriggered(actions_.orderStatus, this, [this] { openOrderStatusWindow(); });
    }
    if (actions_.filterTemporary) {
        // Each click flips the check mark; the next search reads it.
        actions_.filterTemporary->setCheckable(true);
    }
    // "订单批量发货" and "订单批量评价" reach the online module through the
    // shell's wiring, as the single-order shipping and rating do.
}

void OrderStatusController::statusEntryTriggered(QAction* entry, bool checked) {
    // Qt has already toggled the checkable entry when triggered arrives, so unchecked means the
    // operator chose the entry that was checked, the current status, and its mark is put back.
    if (!checked) {
        // The entry of the current status: choosing it changes nothing.
        entry->setChecked(true);
        return;
    }
    // The mark stays with the listed status until the list is searched again.
    entry->setChecked(false);
    // setOrderStatus ignores the code when no row is current.
    setOrderStatus(entry->data().toInt());
}

// The listed plat, status and tOrder go to the repository as the expected state, so it can report
// Stale when the stored order differs from what the list shows.
void OrderStatusController::setOrderStatus(int code) {
    const int row = list_.currentRow();
    if (row < 0) {
        return;
    }
    const core::orders::OrderListRows& rows = list_.rows();
    const db::ListedOrder listed{rows.plat(row), rows.status(row), rows.tOrder(row)};
    const QString id = rows.id(row);
    db::StatusChangeResult result =
        repository_.setStatusChecked(id, code, QDateTime::currentDateTime(), &listed);
    if (result.outcome == db::StatusChangeResult::Outcome::Stale) {
        // Another desk changed the order since the list showed it.
        const services::Answer answer =
            context_.prompts().show({services::MessageIcon::Warning,
                                     core::orders::staleStatusMessage(result.changes, result.changedParts),
                                     {},
                                     services::Buttons::YesNoCancel,
                                     false,
                                     core::orders::conflictChoices()});
        // Yes reloads the row, No writes the new status anyway, and any other answer, Cancel or
        // closing the box, leaves the order and the row untouched.
        if (answer == services::Answer::Yes) {
            // Reload: the whole row shows the stored order (the other desk
            // may have changed the buyer or address too), nothing is changed.
            if (!list_.reloadRow(row)) {
                // When the row cannot be reloaded, at least its status column shows the status the
                // repository reported as stored.
                list_.model().setRowStatusCode(row, result.storedStatus);
            }
            updateStatusMenus();
            return;
        }
        if (answer != services::Answer::No) {
            return;
        }
        // The second attempt passes no listed state to compare against; its result falls through
        // to the Stored test below, and any other outcome ends without a message here.
        result = repository_.setStatusChecked(id, code, QDateTime::currentDateTime(), nullptr);
    }
    // Only a Stored outcome touches the row, the menus and the message; the new code is written
    // into the row rather than re-read.
    if (result.outcome == db::StatusChangeResult::Outcome::Stored) {
        // The row shows the stored status at once, and the menus follow it.
        list_.model().setRowStatusCode(row, code);
        updateStatusMenus();
        context_.prompts().information(QStringLiteral("订单状态修改成功！目前订单状态为： ") +
                                       core::orders::trimmedStatusText(code));
    }
}

// An unreadable history (nullopt) shows an error and returns null, while an empty one still opens
// the window; the window is parented to the context menu's parent widget when that menu exists.
QWidget* OrderStatusController::showHistory() {
    const int row = list_.currentRow();
    if (row < 0) {
        return nullptr;
    }
    const QString id = list_.rows().id(row);
    const std::optional<std::vector<core::orders::HistoryEntry>> entries =
        db::OrderHistoryRepository(context_.db()).entries(id);
    if (!entries) {
        context_.prompts().error(QStringLiteral("订单历史读取失败！"));
        return nullptr;
    }
    QWidget* parent = actions_.contextMenu ? actions_.contextMenu->parentWidget() : nullptr;
    auto* window = new OrderHistoryWindow(id, *entries, parent);
    window->show();
    return window;
}

void OrderStatusController::convertToFormal() {
    const int row = list_.currentRow();
    // Only a row whose listed status counts as temporary is converted; any other row, or no
    // current row, returns silently.
    if (row < 0 || !core::orders::isTemporary(list_.rows().status(row))) {
        return;
    }
    // The repository returns the order's status after conversion; on nullopt the method stops
    // without changing the row or showing a message.
    const std::optional<int> status = repository_.convertToFormal(list_.rows().id(row));
    if (!status) {
        return;
    }
    list_.model().setRowStatus(row, core::orders::statusText(*status), false);
    list_.clearCurrentCell();
    context_.prompts().information(QStringLiteral("成功转为正式订单"));
}

// Yes makes the order temporary and then offers to clear its shipment records, No deletes it and
// refreshes the list, and any other answer does nothing; a failed makeTemporary stops before the
// row changes or the second question is asked.
void OrderStatusController::deleteOrHide() {
    const int row = list_.currentRow();
    if (row < 0) {
        return;
    }
    const QString id = list_.rows().id(row);
    const services::Answer answer = context_.prompts().show(
        {services::MessageIcon::Question, kDeleteQuestion, {}, services::Buttons::YesNoCancel, false});
    if (answer == services::Answer::Yes) {
        if (!repository_.makeTemporary(id)) {
            return;
        }
        // Code 0 gives the text shown for a temporary order, and true marks the row temporary, the
        // flag convertToFormal sets back to false.
        list_.model().setRowStatus(row, core::orders::statusText(0), true);
        list_.clearCurrentCell();
        if (context_.prompts().askYesNo(kClearShipmentsQuestion)) {
            repository_.deleteShipments(id);
        }
    } else if (answer == services::Answer::No) {
        if (repository_.deleteOrder(id)) {
            // The deleted order leaves the list.
            list_.refresh();
            context_.prompts().plain(QStringLiteral("订单删除成功！"));
        }
    }
}

void OrderStatusController::mergeSelected() {
    const auto [first, last] = list_.selectedBlock();
    // first < 0 means nothing is selected, and last == first is a single row with nothing to merge
    // into.
    if (first < 0 || last <= first) {
        return;
    }
    const core::orders::OrderListRows& rows = list_.rows();
    const OrderListModel& model = list_.model();
    QStringList mergedIds;
    bool goAhead = true;
    bool asked = false;
    // The first row of the block is the one kept; every row after it is collected as merged, so
    // rows 4 to 6 keep row 4 and merge rows 5 and 6.
    for (int row = first + 1; row <= last; ++row) {
        mergedIds << rows.id(row);
        // Only neighbouring rows are compared, by shown shop name and by plat; a block whose shops
        // run A, B, A changes shop twice and so asks twice.
        if (model.cellText(row, OrderListModel::Shop) != model.cellText(row - 1, OrderListModel::Shop) ||
            rows.plat(row) != rows.plat(row - 1)) {
            // Asked at every change of shop; the last answer decides.
            goAhead = context_.prompts().askYesNo(kOtherShopQuestion, services::MessageIcon::Warning);
            asked = true;
        }
    }
    // A merge cannot be undone: the orders of one shop are merged only
    // after a question too.
    if (!asked) {
        goAhead = context_.prompts().askYesNo(sameShopMergeQuestion(last - first + 1),
                                              services::MessageIcon::Question);
    }
    if (!goAhead) {
        return;
    }
    const QString kept = rows.id(first);
    const db::OrderRepository::MergeResult merged = repository_.merge(kept, mergedIds);
    // MergeResult tests true on success; DoesNotFit carries a text for the operator, and any other
    // failure is reported as a database problem.
    if (merged) {
        // The merged orders leave the list; the kept one shows its new lines.
        list_.refresh(kept);
        context_.prompts().information(QStringLiteral("订单合并成功"));
    } else if (merged.outcome == db::OrderRepository::MergeResult::Outcome::DoesNotFit) {
        context_.prompts().warning(merged.problem);
    } else {
        context_.prompts().error(QStringLiteral("订单合并失败，订单没有改动，请检查数据库连接！"));
    }
}

void OrderStatusController::openOrderStatusWindow() {
    const int row = list_.currentRow();
    if (row >= 0 && openOrderStatus_) {
        openOrderStatus_(list_.rows().id(row));
    }
}

void OrderStatusController::updateStatusMenus() {
    const int row = list_.currentRow();
    if (row >= 0) {
        orders::updateStatusMenus(actions_, list_.rows().status(row));
    }
}

QMenu* OrderStatusController::prepareContextMenu() {
    const int row = list_.currentRow();
    if (row < 0) {
        return nullptr;
    }
    if (actions_.contact) {
        // The contact entry is shown only when the leading number of the row's plat is below 3.
        actions_.contact->setVisible(core::settings::leadingNumber(list_.rows().plat(row)) < 3);
    }
    const auto [first, last] = list_.selectedBlock();
    // The status rule runs only for the one-order menu, because the several-orders menu holds no
    // status entries.
    if (first == last) {
        updateStatusMenus();
        return actions_.contextMenu;
    }
    return actions_.multiContextMenu;
}

void OrderStatusController::showContextMenu(const QPoint& globalPosition) {
    if (QMenu* menu = prepareContextMenu()) {
        menu->popup(globalPosition);
    }
}

}  // namespace quorvane::orders
