/*
 * Runs the shared order form as the order-modification window. ModificationRole reads one stored
 * order and its lines into the form, deletes stored lines in the database at once, supplies their
 * stored pictures, and saves the form over the stored order. load records the order's opened state
 * before it reads the fields, and save passes that state to the repository's checked update so
 * that another desk's changes come back as a conflict. removeLine keeps that state in step with
 * this window's own deletions. ModificationWindow creates the role, gives ownership to the base
 * form, and keeps a reference to it for load, save and the read-only accessors.
 */
#include "order_windows/modification_window.h"

#include <algorithm>

#include "core/orders/conflict_choices.h"
#include "core/orders/order_entry.h"
#include "core/orders/order_history.h"
#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"
#include "core/products/product_lookup_rules.h"
#include "db/any_colour_repository.h"
#include "db/order_history_repository.h"

namespace quorvane::orders {

ModificationRole::ModificationRole(db::Database& db, QString orderId)
    : orderId_(std::move(orderId)), repository_(db) {}

QString ModificationRole::emptyNameMessage() const {
    return QStringLiteral("您还未输入要修改的产品名称哦！");
}

bool ModificationRole::load(OrderFormWindow& form) {
    services::Prompts& prompts = form.context().prompts();
    // Lookup stays suppressed while stored values fill the boxes. Every return path turns it back
    // on, including both failure returns.
    form.lookup().setSuppressed(true);
    // Read before the form's values, so a change in between shows as a
    // conflict on save instead of being overwritten.
    opened_ = repository_.openedState(orderId_);
    const std::optional<db::StoredOrder> order = repository_.order(orderId_);
    if (!order) {
        // A failing statement, or an order another desk deleted meanwhile.
        prompts.error(QStringLiteral("订单信息读取失败！"));
        form.lookup().setSuppressed(false);
        return false;
    }
    // Kept for payDateText, which builds the saved pay date from this stored time and the date
    // box.
    storedPayDate_ = order->payDate;
    core::orders::OrderDraft fields;
    fields.payDate = order->payDate;
    fields.account = order->account;
    fields.plat = order->plat;
    fields.service = order->service;
    fields.user = order->user;
    fields.tOrder = order->tOrder;
    fields.name = order->name;
    fields.tel = order->tel;
    fields.mobile = order->mobile;
    fields.zip = order->zip;
    fields.address = order->address;
    fields.notes = order->notes;
    // For a shop account or operator that is no longer listed, showOrderFields adds an entry and
    // returns one message for it. The order still loads, and all such messages are shown as one
    // warning.
    const QStringList missing = form.showOrderFields(fields);
    if (!missing.isEmpty()) {
        prompts.warning(missing.join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\n订单仍按原值显示和保存；如需改动，请在列表中另选。"));
    }

    // A status text that statusCode does not know becomes 0. eightEntries_ is kept so that
    // savedStatus can map the chosen entry back to a status code on save.
    loadedStatus_ = core::orders::statusCode(order->status).value_or(0);
    const core::orders::ModificationStatusList statuses = core::orders::modificationStatusList(loadedStatus_);
    eightEntries_ = statuses.eightEntries;
    form.setOrderTypeEntries(statuses.entries, statuses.selected);

    const std::optional<std::vector<db::StoredLine>> lines = repository_.lines(orderId_);
    if (!lines) {
        prompts.error(QStringLiteral("产品信息读取失败！"));
        form.lookup().setSuppressed(false);
        return false;
    }
    QList<core::orders::DraftLine> draftLines = db::OrderEntryRepository::draftLines(*lines);
    // Lines entered with "无要求" show the colour picked for them as such.
    const QSet<QString> anyColour =
        db::AnyColourRepository(form.context().db()).markedLines(orderId_).value_or(QSet<QString>());
    for (core::orders::DraftLine& line : draftLines) {
        // Only catalogue lines whose stored id is marked are flagged and have their colour cell
        // relabelled.
        if (line.isCatalogue() && anyColour.contains(line.storedLineId)) {
            line.anyColour = true;
            line.cells[3] = core::products::anyColourText(line.cells[3]);
        }
    }
    form.setDraftLines(draftLines);
    // After the load, the spec box is empty and the colour box holds only the any-colour entry, so
    // the editor starts with no product linked.
    form.clearLineChoices();
    form.lookup().clearCurrentProduct();
    form.lookup().setSuppressed(false);
    return true;
}

void ModificationRole::lineAdded(OrderFormWindow& form) {
    // The next line starts unlinked.
    form.lookup().clearCurrentProduct();
}

bool ModificationRole::removeLine(OrderFormWindow& form, int row) {
    const core::orders::DraftLine line = form.lineModel().line(row);
    // A line that was never stored only leaves the grid. Nothing is written to the database.
    if (!line.isStored()) {
        form.removeRow(row);
        return true;
    }
    // A stored line is deleted at once; it stays listed when that fails.
    services::Prompts& prompts = form.context().prompts();
    if (!repository_.deleteLine(line.storedLineId, orderId_)) {
        prompts.error(QStringLiteral("删除产品失败，请检查数据库连接！"));
        return false;
    }
    // This window's own deletion is no change of another desk.
    if (opened_) {
        // The line is removed from the snapshot, and historyId moves up to the latest history id.
        // Because it takes the larger of the two values, it never moves back. Together these keep
        // save from reporting this deletion as another desk's change.
        opened_->snapshot.lines.removeIf(
            [&](const QStringList& stored) { return stored.value(0) == line.storedLineId; });
        opened_->historyId =
            std::max(opened_->historyId, db::OrderHistoryRepository(form.context().db()).latestId(orderId_));
    }
    form.removeRow(row);
    prompts.information(QStringLiteral("删除产品成功！！"));
    return true;
}

std::optional<QByteArray> ModificationRole::storedPicture(const core::orders::DraftLine& line) {
    if (!line.isStored()) {
        return std::nullopt;
    }
    return repository_.storedPicture(line.storedLineId);
}

QString ModificationRole::payDateText(const OrderFormWindow& form) const {
    // When keptPayDate returns nothing, the date box's own formatted date is stored instead.
    return core::orders::keptPayDate(storedPayDate_, form.dateBoxDate()).value_or(form.payDateText());
}

bool ModificationRole::save(OrderFormWindow& form) {
    core::orders::OrderDraft order = form.draft();
    // saving_ refuses a second save while one is running. checkBeforeSave shows its own warning
    // and focuses the control at fault.
    if (saving_ || !form.checkBeforeSave(order, QStringLiteral("您尚未修改任何产品！"))) {
        return false;
    }
    saving_ = true;
    // The form stays disabled until every branch below has finished, and each branch enables it
    // again.
    form.setEnabled(false);
    const int status = core::orders::savedStatus(loadedStatus_, eightEntries_, form.orderTypeEntry());
    const QString payDate = payDateText(form);
    form.readPictures(order);
    services::Prompts& prompts = form.context().prompts();
    // Without an opened state, the update runs with no conflict check.
    const db::OpenedState* check = opened_ ? &*opened_ : nullptr;
    db::UpdateResult result = repository_.updateDraftChecked(orderId_, order, payDate, status, check);
    if (result.outcome == db::UpdateResult::Outcome::Conflict) {
        const services::Answer answer =
            prompts.show({services::MessageIcon::Warning,
                          core::orders::conflictMessage(result.changes, result.changedParts),
                          {},
                          services::Buttons::YesNoCancel,
                          false,
                          core::orders::conflictChoices()});
        // No saves again without a check, so the typed values win. Yes reloads the stored order.
        // Cancel, or any other answer, returns to the form unchanged.
        if (answer == services::Answer::No) {
            // Save anyway: the typed values win over the other desk's.
            result = repository_.updateDraftChecked(orderId_, order, payDate, status, nullptr);
        } else {
            form.setEnabled(true);
            saving_ = false;
            // If the reload fails, its error has already been shown and the window closes.
            if (answer == services::Answer::Yes && !load(form)) {
                form.close();
            }
            // Back to the form: what was typed stays (or, after reloading,
            // the stored order shows).
            return false;
        }
    }
    const bool stored = result.outcome == db::UpdateResult::Outcome::Stored;
    form.setEnabled(true);
    saving_ = false;
    if (stored) {
        prompts.information(form.savedMessage(QStringLiteral("订单修改成功！"), payDate));
    } else if (result.outcome == db::UpdateResult::Outcome::Unknown) {
        prompts.warning(core::orders::saveOutcomeUnknownMessage(order));
    } else {
        prompts.error(QStringLiteral("订单修改失败，请检查数据库连接与插入权限"));
    }
    // Every outcome that reaches this line ends in finishSave. It calls afterSave with the order
    // id, or with an empty id when nothing was stored, and then closes the window.
    form.finishSave(stored ? orderId_ : QString());
    return stored;
}

ModificationWindow::ModificationWindow(AppContext& context, QString orderId,
                                       std::function<void(const QString&)> afterSave, QWidget* parent)
    : ModificationWindow(context, new ModificationRole(context.db(), std::move(orderId)),
                         std::move(afterSave), parent) {}

ModificationWindow::ModificationWindow(AppContext& context, ModificationRole* role,
                                       std::function<void(const QString&)> afterSave, QWidget* parent)
    : OrderFormWindow(context, std::unique_ptr<OrderFormRole>(role), std::move(afterSave), parent),
      modification_(*role) {}

int ModificationWindow::storedLineCount() const {
    const QList<core::orders::DraftLine>& lines = lineModel().lines();
    // Counts the lines that carry a stored id. A stored line deleted through removeLine has left
    // the model, so it is not counted.
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [](const core::orders::DraftLine& line) { return line.isStored(); }));
}

}  // namespace quorvane::orders
