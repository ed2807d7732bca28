/*
 * Lists the search conditions and decides which ones search as soon as they are chosen, which take
 * typed text, and whether a saved order's pay time falls inside the listed range.
 */
#include "core/orders/order_search.h"

namespace quorvane::core::orders {
QStringList searchConditionEntries() {
    return {QStringLiteral("显示今天订单"), QStringLiteral("指定日期订单"), QStringLiteral("客户网店帐号"),
            QStringLiteral("收货客户姓名"), QStringLiteral("收货客户手机"), QStringLiteral("收货客户地址"),
            QStringLiteral("订购产品编号"), QStringLiteral("网店订单编号"), QStringLiteral("物流快递单号"),
            QStringLiteral("订单状态查询"), QStringLiteral("显示所有订单")};
}

bool searchesWhenChosen(SearchCondition condition) {
    return condition == SearchCondition::Today || condition == SearchCondition::Status ||
           condition == SearchCondition::AllOrders;
}

bool isTextSearch(SearchCondition condition) {
    const int entry = static_cast<int>(condition);
    // Conditions with values 2 to 8 match the list entries at those indexes, from the account to
    // the waybill number, the ones searched by typed text.
    return entry >= 2 && entry <= 8;
}

bool listsPayTime(const SearchRequest& request, const QDateTime& payTime) {
    switch (request.condition) {
        case SearchCondition::Today:
            // Today starts at 00:00:01, so a pay time of exactly midnight is not listed; a date
            // range runs from 00:00 of its first day to 23:59:59 of its last.
            return payTime >= QDateTime(request.today, QTime(0, 0, 1));
        case SearchCondition::DateRange:
            return payTime >= QDateTime(request.from, QTime(0, 0)) &&
                   payTime <= QDateTime(request.to, QTime(23, 59, 59));
        default:
            return true;
    }
}

QString outsideListMessage(const QDate& payDay) {
    return QStringLiteral("订单已保存，付款日期为 %1，不在当前列表的日期范围内")
        .arg(payDay.toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace quorvane::core::orders
