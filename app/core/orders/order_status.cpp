/*
 * Maps a status code 0..8 to its chain, its stage and its texts, the texts coming from one static
 * table in which row n belongs to code n. Stored status text is read as a code by statusCode,
 * which statusText and isTemporary build on. Codes outside the table fall back to row 0.
 */
#include "core/orders/order_status.h"

#include <array>

namespace quorvane::core::orders {
namespace {

// Built once, on the first call. The row order must follow the codes, because each code indexes
// its own row.
const std::array<StatusTexts, kStatusCount>& table() {
    static const std::array<StatusTexts, kStatusCount> texts{{
        {QStringLiteral("取消&临时"), QStringLiteral("已取消订单_临时订单"), QStringLiteral("临时订单"),
         QStringLiteral("临时订单"), QString()},
        {QStringLiteral("买家已付款"), QStringLiteral("已付款,未发货"), QStringLiteral("买家付款"),
         QStringLiteral("买家付款"), QStringLiteral("买家已付款")},
        {QStringLiteral("已下单(COD)"), QStringLiteral("货到付款_客户已下单"), QStringLiteral("货到付款"),
         QStringLiteral("货到付款"), QStringLiteral("货到付款")},
        {QStringLiteral("卖家已发货"), QStringLiteral("已发货,未收款"), QString(), QStringLiteral("卖家发货"),
         QStringLiteral("卖家已发货")},
        {QStringLiteral("已发货_代收"), QStringLiteral("货到付款_代收已发货"), QString(),
         QStringLiteral("物流代收"), QStringLiteral("物流代收款")},
        // Nine blanks after the text: 19 bytes in GBK.
        {QStringLiteral("已确认收款         "), QStringLiteral("已确认支付货款"), QString(),
         QStringLiteral("确认付款"), QStringLiteral("买家已确认")},
        {QStringLiteral("物流已回款         "), QStringLiteral("货到付款_物流已回款"), QString(),
         QStringLiteral("物流回款"), QStringLiteral("物流已回款")},
        {QStringLiteral("我已评价"), QStringLiteral("卖家已对客户评价"), QString(),
         QStringLiteral("我已评价"), QStringLiteral("卖家已评价")},
        {QStringLiteral("我已评价"), QString(), QString(), QStringLiteral("我已评价"),
         QStringLiteral("卖家已评价")},
    }};
    return texts;
}

}  // namespace

StatusChain chainOf(int code) {
    if (code < 1 || code > 8) {
        return StatusChain::None;
    }
    // Parity decides the chain: 3 is odd, so online payment, and 4 is even, so cash on delivery.
    return code % 2 == 1 ? StatusChain::OnlinePayment : StatusChain::CashOnDelivery;
}

StatusStage stageOf(int code) {
    switch (code) {
        case 1:
        case 2:
            return StatusStage::Placed;
        case 3:
        case 4:
            return StatusStage::Shipped;
        case 5:
        case 6:
            return StatusStage::Settled;
        case 7:
        case 8:
            return StatusStage::Rated;
        default:
            return StatusStage::None;
    }
}

const StatusTexts& statusTexts(int code) {
    // Out-of-range codes read row 0, so 9 or -1 never index past the array.
    return table()[code >= 0 && code < kStatusCount ? code : 0];
}

QString statusText(int code) {
    return statusTexts(code >= 1 && code <= 8 ? code : 0).grid;
}

QString statusText(const QString& stored) {
    const std::optional<int> code = statusCode(stored);
    return statusText(code.value_or(0));
}

QString trimmedStatusText(int code) {
    return statusText(code).trimmed();
}

std::optional<int> statusCode(const QString& stored) {
    bool ok = false;
    // Trimming first lets " 3 " read as 3, while "3a" or an empty text fail toInt and give
    // nullopt.
    const int code = stored.trimmed().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return code;
}

bool isTemporary(const QString& stored) {
    const std::optional<int> code = statusCode(stored);
    // Any text that reads as the number 0 counts, so "00" is temporary too. Non-numeric text is
    // not.
    return code && *code == 0;
}

QStringList statusFilterEntries() {
    QStringList entries;
    // The loop stops at 7, so row 8's filter text never enters this list and entry n stays code n.
    for (int code = 0; code <= 7; ++code) {
        entries << table()[code].filter;
    }
    return entries;
}

QStringList entryTypeEntries() {
    return {table()[0].entry, table()[1].entry, table()[2].entry};
}

QStringList modificationEntries() {
    QStringList entries;
    for (int code = 0; code <= 7; ++code) {
        entries << table()[code].modification;
    }
    return entries;
}

QStringList modificationChainEntries(StatusChain chain) {
    QStringList entries{table()[0].modification};
    // Entry 0 is always code 0, followed by every second code from the chain's first: cash on
    // delivery gives 0, 2, 4, 6, 8, and any other chain gives 0, 1, 3, 5, 7.
    const int first = chain == StatusChain::CashOnDelivery ? 2 : 1;
    for (int code = first; code <= 8; code += 2) {
        entries << table()[code].modification;
    }
    return entries;
}

QString stampedDateColumn(int code) {
    if (code == 5 || code == 6) {
        return QStringLiteral("confirm_date");
    }
    if (code == 7 || code == 8) {
        return QStringLiteral("rate_date");
    }
    return {};
}

}  // namespace quorvane::core::orders
