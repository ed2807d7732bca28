/*
 * Builds the texts of the order history and of the messages a desk sees when another desk changed
 * an order it has open. The captions list and snapshotColumns run in the same order, index for
 * index, so changedParts and editDetail compare two snapshots cell by cell and name each differing
 * cell by the caption at its index, adding one "产品" when the lines differ. describeChanges names
 * the recorded changes when there are any and falls back to those captions. conflictMessage and
 * staleStatusMessage then append the explanation of the three choices that conflictChoices lists
 * in the same order.
 */
#include "core/orders/order_history.h"

#include <algorithm>

#include "core/orders/conflict_choices.h"
#include "core/orders/order_status.h"

namespace quorvane::core::orders {
namespace {

// The captions of the snapshot's columns, as the forms label them.
const QStringList& columnCaptions() {
    // Caption i labels column i of snapshotColumns; adding a column to one list and not the other
    // shifts every caption after it onto the wrong column.
    static const QStringList captions{
        QStringLiteral("付款日期"), QStringLiteral("所属网店"), QStringLiteral("平台"),
        QStringLiteral("姓名"),     QStringLiteral("电话"),     QStringLiteral("手机"),
        QStringLiteral("地址"),     QStringLiteral("邮编"),     QStringLiteral("客户帐号"),
        QStringLiteral("订单号"),   QStringLiteral("所属客服"), QStringLiteral("备注"),
        QStringLiteral("确认日期"), QStringLiteral("评价日期"), QStringLiteral("订单状态")};
    return captions;
}

const QString kLinesCaption = QStringLiteral("产品");

// With no recorded changes only the differing parts can be named, in full-width brackets joined by
// "、"; with changes each one takes its own CRLF line: time, operator, the desk in brackets or a
// single blank, the action, then "：" and the detail when there is one.
QString describeChanges(const std::vector<HistoryEntry>& changes, const QStringList& parts) {
    QString text;
    if (changes.empty()) {
        text = QStringLiteral("此订单在您打开后已被其他桌面修改");
        if (!parts.isEmpty()) {
            text += QStringLiteral("（") + parts.join(QStringLiteral("、")) + QStringLiteral("）");
        }
        return text + QStringLiteral("。");
    }
    text = QStringLiteral("此订单在您打开后已被修改：");
    for (const HistoryEntry& change : changes) {
        text += QStringLiteral("\r\n") + change.time + QLatin1Char(' ') + change.operatorName;
        // A desk whose address the login could not tell: the operator alone.
        text += change.desk.isEmpty() ? QStringLiteral(" ")
                                      : QStringLiteral("（") + change.desk + QStringLiteral("）");
        text += change.action;
        if (!change.detail.isEmpty()) {
            text += QStringLiteral("：") + change.detail;
        }
    }
    return text;
}

}  // namespace

QString historyActionText(HistoryAction action) {
    switch (action) {
        case HistoryAction::Created:
            return QStringLiteral("新建订单");
        case HistoryAction::Edited:
            return QStringLiteral("修改订单");
        case HistoryAction::StatusChanged:
            return QStringLiteral("修改状态");
        case HistoryAction::Converted:
            return QStringLiteral("转为正式订单");
        case HistoryAction::Hidden:
            return QStringLiteral("转为临时订单");
        case HistoryAction::Deleted:
            return QStringLiteral("删除订单");
        case HistoryAction::Merged:
            return QStringLiteral("合并订单");
        case HistoryAction::Shipments:
            return QStringLiteral("清除发货记录");
    }
    // Reached only by a value outside the eight named kinds, which gets an empty text.
    return {};
}

const QStringList& snapshotColumns() {
    static const QStringList columns{
        QStringLiteral("pay_date"),     QStringLiteral("account"),   QStringLiteral("plat"),
        QStringLiteral("name"),         QStringLiteral("tel"),       QStringLiteral("mobile"),
        QStringLiteral("address"),      QStringLiteral("zip"),       QStringLiteral("user"),
        QStringLiteral("t_order"),      QStringLiteral("service"),   QStringLiteral("notes"),
        QStringLiteral("confirm_date"), QStringLiteral("rate_date"), QStringLiteral("status")};
    return columns;
}

QStringList changedParts(const OrderSnapshot& before, const OrderSnapshot& after) {
    QStringList parts;
    const QStringList& captions = columnCaptions();
    // QStringList::value gives an empty text past the end, so a row shorter than the other
    // compares its missing cells as empty: a before row of 15 cells and an after row of 14 differ
    // at index 14 only when before's status text is not empty.
    const qsizetype count = std::max(before.row.size(), after.row.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (before.row.value(i) != after.row.value(i)) {
            parts << captions.value(i, snapshotColumns().value(i));
        }
    }
    // The lines are compared as whole lists, so any line change, even a change of line order, adds
    // the single caption "产品".
    if (before.lines != after.lines) {
        parts << kLinesCaption;
    }
    return parts;
}

QString editDetail(const OrderSnapshot& before, const OrderSnapshot& after) {
    QStringList parts;
    const QStringList& captions = columnCaptions();
    const qsizetype statusColumn = snapshotColumns().indexOf(QStringLiteral("status"));
    const qsizetype count = std::max(before.row.size(), after.row.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString from = before.row.value(i);
        const QString to = after.row.value(i);
        if (from == to) {
            continue;
        }
        // The status cell holds a code; a text that statusCode does not read as a code counts as 0
        // before both values go to statusDetail.
        if (i == statusColumn) {
            parts << captions.value(i) + QStringLiteral("：") +
                         statusDetail(statusCode(from).value_or(0), statusCode(to).value_or(0));
        } else {
            parts << captions.value(i) + QStringLiteral("：") + from + QStringLiteral(" → ") + to;
        }
    }
    if (before.lines != after.lines) {
        parts << kLinesCaption;
    }
    return parts.join(QStringLiteral("；"));
}

QString statusDetail(int from, int to) {
    return trimmedStatusText(from) + QStringLiteral(" → ") + trimmedStatusText(to);
}

QString conflictMessage(const std::vector<HistoryEntry>& changes, const QStringList& parts) {
    return describeChanges(changes, parts) +
           QStringLiteral("\r\n\r\n重新载入：放弃您的修改；仍然保存：覆盖对方的修改；返回：继续编辑");
}

QString staleStatusMessage(const std::vector<HistoryEntry>& changes, const QStringList& parts) {
    return describeChanges(changes, parts) +
           QStringLiteral("\r\n\r\n重新载入：显示此订单现在的内容；仍然保存：照样修改状态；返回：不做修改");
}

// The choices are listed in the order in which conflictMessage and staleStatusMessage explain
// them.
const QStringList& conflictChoices() {
    static const QStringList choices{QStringLiteral("重新载入"), QStringLiteral("仍然保存"),
                                     QStringLiteral("返回")};
    return choices;
}

}  // namespace quorvane::core::orders
