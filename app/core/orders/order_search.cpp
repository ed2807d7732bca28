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
    return entry >= 2 && entry <= 8;
}

}  // namespace quorvane::core::orders
