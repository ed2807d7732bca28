#include "core/orders/order_operations.h"

#include "core/orders/order_status.h"

namespace quorvane::core::orders {

int formalStatus(bool hasShipment) {
    return hasShipment ? static_cast<int>(OrderStatus::Shipped) : static_cast<int>(OrderStatus::Paid);
}

QString mergedOrderNumbers(const QString& survivorNumbers, const QStringList& mergedNumbers) {
    QString joined = survivorNumbers;
    for (const QString& numbers : mergedNumbers) {
        joined += QLatin1Char('|') + numbers;
    }
    return joined.left(kOrderNumbersWidth);
}

}  // namespace quorvane::core::orders
