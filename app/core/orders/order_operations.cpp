/*
 * Applies the rules for making a temporary order formal and for merging orders: the joined order
 * numbers and notes are built first, then mergeProblem checks them against their columns.
 */
#include "core/orders/order_operations.h"

#include "core/orders/order_status.h"
#include "core/text/gbk_text.h"

namespace quorvane::core::orders {

int formalStatus(bool hasShipment) {
    return hasShipment ? static_cast<int>(OrderStatus::Shipped) : static_cast<int>(OrderStatus::Paid);
}

QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers) {
    QString joined = survivorNumbers;
    for (const QString& numbers : mergedNumbers) {
        // Nothing is trimmed or removed: an empty survivor value with merged numbers "A" gives
        // "|A".
        joined += QLatin1Char('|') + numbers;
    }
    return joined;
}

QString mergedNotes(const QString& survivorNotes, const QList<MergedOrder>& merged) {
    QString notes = survivorNotes;
    for (const MergedOrder& order : merged) {
        // Notes of blanks only are skipped; the heading names the merged order by its t_order, or
        // by "#" and its id when that is empty.
        if (order.notes.trimmed().isEmpty()) {
            continue;
        }
        const QString heading = order.numbers.isEmpty()
                                    ? QStringLiteral("【并入的订单 #%1】").arg(order.id)
                                    : QStringLiteral("【并入的订单 %1】").arg(order.numbers);
        if (!notes.isEmpty()) {
            notes += QStringLiteral("\r\n");
        }
        notes += heading + order.notes;
    }
    return notes;
}

std::optional<QString> mergeProblem(const QString& joinedNumbers, const QString& notes) {
    // The width counts QString characters; the numbers are checked first, so only one problem is
    // reported.
    if (joinedNumbers.size() > kOrderNumbersWidth) {
        return QStringLiteral(
                   "合并后的订单编号共 %1 个字符，超过了订单编号最多 %2 个字符的限制，无法合并！\r\n"
                   "订单没有合并。请少选几条订单再合并。")
            .arg(joinedNumbers.size())
            .arg(kOrderNumbersWidth);
    }
    // The notes limit is in GBK bytes, so the text is encoded before it is measured.
    const qsizetype notesBytes = core::text::toGbk(notes).size();
    if (notesBytes > kOrderNotesBytes) {
        return QStringLiteral(
                   "合并后的订单备注共 %1 字节，超过了订单备注最多 %2 字节的限制，无法合并！\r\n"
                   "订单没有合并。请先删减备注再合并。")
            .arg(notesBytes)
            .arg(kOrderNotesBytes);
    }
    return std::nullopt;
}

}  // namespace quorvane::core::orders
