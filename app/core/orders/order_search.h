// The searches of the order list: the entries of the condition box and what a
// search asks for (its statement is built in db/order_statements.h).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quorvane::core::orders {

// The entries of the condition box, in list order.
enum class SearchCondition {
    Today = 0,            // "显示今天订单"
    DateRange = 1,        // "指定日期订单"
    BuyerAccount = 2,     // "客户网店帐号": order.user
    ReceiverName = 3,     // "收货客户姓名": order.name
    ReceiverMobile = 4,   // "收货客户手机": order.mobile
    ReceiverAddress = 5,  // "收货客户地址": order.address
    ProductCode = 6,      // "订购产品编号": product.sn of the order's lines
    OrderNumber = 7,      // "网店订单编号": order.t_order
    TrackingNumber = 8,   // "物流快递单号": order_express.wno of the order's shipments
    Status = 9,           // "订单状态查询"
    AllOrders = 10,       // "显示所有订单"
    // Not an entry of the box: the orders of orderIds (the new orders a
    // notice names, a row read again), newest payment first.
    GivenOrders = 11,
};

inline constexpr int kSearchConditionCount = 11;

// The eleven texts of the condition box.
QStringList searchConditionEntries();
// True for the entries 2 to 8 that search for a typed text.
bool isTextSearch(SearchCondition condition);
// True for the entries that search as soon as they are chosen (today's
// orders, the status list, all orders); the others wait for the query button.
bool searchesWhenChosen(SearchCondition condition);

struct SearchRequest {
    SearchCondition condition = SearchCondition::Today;
    // The typed search text (entries 2 to 8).
    QString text;
    // The two date boxes (entry 1).
    QDate from;
    QDate to;
    // The current date (entry 0).
    QDate today;
    // The status list's entry index (entry 9).
    int status = 0;
    // "过滤临时订单" carries its check mark.
    bool filterTemporary = false;
    // The operator box's text; empty when it is on entry 0 ("显示所有").
    QString operatorName;
    // The order ids of GivenOrders (the other fields do not apply to it).
    QStringList orderIds;
};

// Whether the list of a request, searched again, shows an order paid at
// payTime as far as the dates go: today's list the orders paid from the first
// second of today on, a date range those paid on its days. The other searches
// do not go by the payment date.
bool listsPayTime(const SearchRequest& request, const QDateTime& payTime);
// Said after saving an order that the list's dates leave out: where it is.
QString outsideListMessage(const QDate& payDay);

// How many orders one GivenOrders search lists at most.
inline constexpr int kGivenOrdersLimit = 1000;

}  // namespace quorvane::core::orders
