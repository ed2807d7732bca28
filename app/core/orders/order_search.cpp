#include "core/orders/order_search.h"

#include "core/time/date_value.h"

namespace quorvane::orders {
namespace {

// The column of `order` that a one-column text search compares.
QString searchedColumn(SearchCondition condition) {
    switch (condition) {
        case SearchCondition::BuyerAccount:
            return QStringLiteral("user");
        case SearchCondition::ReceiverName:
            return QStringLiteral("name");
        case SearchCondition::ReceiverMobile:
            return QStringLiteral("mobile");
        case SearchCondition::ReceiverAddress:
            return QStringLiteral("address");
        case SearchCondition::OrderNumber:
            return QStringLiteral("t_order");
        default:
            return {};
    }
}

// A substring match of the typed text: it stands between two "%".
QString containing(const QString& text) {
    return QLatin1Char('%') + text + QLatin1Char('%');
}

}  // namespace

QStringList searchConditionEntries() {
    return {QStringLiteral("显示今天订单"), QStringLiteral("指定日期订单"), QStringLiteral("客户网店帐号"),
            QStringLiteral("收货客户姓名"), QStringLiteral("收货客户手机"), QStringLiteral("收货客户地址"),
            QStringLiteral("订购产品编号"), QStringLiteral("网店订单编号"), QStringLiteral("物流快递单号"),
            QStringLiteral("订单状态查询"), QStringLiteral("显示所有订单")};
}

bool isTextSearch(SearchCondition condition) {
    const int entry = static_cast<int>(condition);
    return entry >= 2 && entry <= 8;
}

Statement searchStatement(const SearchRequest& request) {
    Statement s;
    const bool withOperator = !request.operatorName.isEmpty();
    switch (request.condition) {
        case SearchCondition::Status:
            // No suffix at all: neither filter applies, the server's order stands.
            s.sql = QStringLiteral("select * from `order` where `status` =?");
            s.values << request.status;
            return s;
        case SearchCondition::AllOrders:
            s.sql = QStringLiteral("select * from `order`");
            if (request.filterTemporary) {
                s.sql += QStringLiteral(" where `status`<>'0'");
                if (withOperator) {
                    s.sql += QStringLiteral(" and `service` = ?");
                    s.values << request.operatorName;
                }
            } else if (withOperator) {
                s.sql += QStringLiteral(" where `service` = ?");
                s.values << request.operatorName;
            }
            s.sql += QStringLiteral(" order by `pay_date` desc");
            return s;
        case SearchCondition::Today:
            s.sql = QStringLiteral("select * from `order` where `pay_date` >= ?");
            s.values << time::databaseDateText(request.today) + QStringLiteral(" 00:00:01");
            break;
        case SearchCondition::DateRange:
            s.sql = QStringLiteral("select * from `order` where `pay_date` >= ? and `pay_date` <= ?");
            s.values << time::databaseDateText(request.from) + QStringLiteral(" 00:00:00")
                     << time::databaseDateText(request.to) + QStringLiteral(" 23:59:59");
            break;
        case SearchCondition::ProductCode:
            s.sql = QStringLiteral(
                "select `order`.*,`order_product`.*,`order_product`.* from `order`,`order_product`,`product` "
                "where `order`.`id`=`order_product`.`oid` and `product`.`id`=`order_product`.`pid` and "
                "`product`.`sn` like?");
            s.values << containing(request.text.toUpper());
            break;
        case SearchCondition::TrackingNumber:
            s.sql = QStringLiteral("select `order`.*,`") + QStringLiteral("order_express") +
                    QStringLiteral("`.`") + QStringLiteral("wno") + QStringLiteral("` from `order`,`") +
                    QStringLiteral("order_express") + QStringLiteral("` where `") +
                    QStringLiteral("order_express") + QStringLiteral("`.`oid`=`order`.`id` and `") +
                    QStringLiteral("order_express") + QStringLiteral("`.`") + QStringLiteral("wno") +
                    QStringLiteral("` like ?");
            s.values << containing(request.text);
            break;
        default:
            s.sql = QStringLiteral("select * from `") + QStringLiteral("order") +
                    QStringLiteral("` where `") + searchedColumn(request.condition) +
                    QStringLiteral("` like ?");
            s.values << containing(request.text);
            break;
    }
    if (request.filterTemporary) {
        const bool dates =
            request.condition == SearchCondition::Today || request.condition == SearchCondition::DateRange;
        s.sql +=
            dates ? QStringLiteral(" and `status` <> '0'") : QStringLiteral(" and `order`.`status` <> '0'");
    }
    if (withOperator) {
        s.sql += QStringLiteral(" and `service` = ?");
        s.values << request.operatorName;
    }
    s.sql += QStringLiteral(" order by `pay_date` desc");
    return s;
}

}  // namespace quorvane::orders
