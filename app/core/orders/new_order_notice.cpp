#include "core/orders/new_order_notice.h"

#include <algorithm>

#include "core/text/gbk_text.h"

namespace quorvane::core::orders {
namespace {

constexpr int kNamedDesks = 3;
constexpr int kBalloonTextBytes = 255;

// The operator at the desk's address; a desk whose address is not known
// (the login could not tell it) by the operator alone.
QString deskName(const HistoryActor& desk) {
    return desk.desk.isEmpty() ? desk.operatorName : desk.operatorName + QLatin1Char('@') + desk.desk;
}

}  // namespace

std::vector<NewOrder> NewOrderMark::take(const std::vector<NewOrder>& found) {
    std::vector<NewOrder> fresh;
    qint64 highest = top_;
    for (const NewOrder& order : found) {
        highest = std::max(highest, order.historyId);
        if (order.historyId > previousTop_ && !told_.contains(order.historyId)) {
            told_.insert(order.historyId);
            fresh.push_back(order);
        }
    }
    // The next look starts where this one started from before: entries at
    // or below that are behind every look from now on.
    previousTop_ = top_;
    top_ = highest;
    for (auto it = told_.begin(); it != told_.end();) {
        it = *it <= previousTop_ ? told_.erase(it) : std::next(it);
    }
    return fresh;
}

QString newOrderNoticeText(const std::vector<NewOrder>& orders) {
    QStringList desks;
    for (const NewOrder& order : orders) {
        const QString name = deskName(order.desk);
        if (!desks.contains(name)) {
            desks << name;
        }
    }
    QString from = desks.mid(0, kNamedDesks).join(QStringLiteral("、"));
    if (desks.size() > kNamedDesks) {
        from += QStringLiteral(" 等 %1 处桌面").arg(desks.size());
    }
    QString text = QStringLiteral("新订单：%1 条（来自 %2").arg(orders.size()).arg(from);
    const QString close = QStringLiteral("）");
    while (!text.isEmpty() && text::gbkLength(text + close) > kBalloonTextBytes) {
        text.chop(1);
    }
    return text + close;
}

QStringList newOrderIds(const std::vector<NewOrder>& orders) {
    QStringList ids;
    for (const NewOrder& order : orders) {
        ids << order.orderId;
    }
    return ids;
}

}  // namespace quorvane::core::orders
