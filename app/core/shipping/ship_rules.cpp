/*
 * Maps order states and shop settings to the way a shipment is sent and to the status the order
 * moves to, and counts a carrier's waybill roll forward. Each function stands alone, keeps no
 * state and works only from its arguments.
 */
#include "core/shipping/ship_rules.h"

namespace quorvane::core::shipping {

ShipMode shipModeFromNumber(int number) {
    switch (number) {
        case 0:
            return ShipMode::SelfArranged;
        case 1:
            return ShipMode::MarketplaceCarrier;
        case 2:
            return ShipMode::CashOnDelivery;
        // Every other number, -1 included, maps to Offline.
        default:
            return ShipMode::Offline;
    }
}

QString shipModeText(ShipMode mode) {
    switch (mode) {
        case ShipMode::SelfArranged:
            return QStringLiteral("自己联系物流，网店在线发货");
        case ShipMode::MarketplaceCarrier:
            return QStringLiteral("网店在线下单，物流单号由网店返回");
        case ShipMode::CashOnDelivery:
            return QStringLiteral("货到付款，网店在线发货");
        // Offline breaks out of the switch, so the text after it also covers values outside the
        // enum.
        case ShipMode::Offline:
            break;
    }
    return QStringLiteral("离线发货，只记录物流信息");
}

bool tellsMarketplace(ShipMode mode) {
    return mode != ShipMode::Offline;
}

ShipMode batchShipMode(int plat, int status, const QString& tradeNumber, int shopShippingMode) {
    // Only plat 0 orders with a non-blank trade number can reach the marketplace.
    if (plat != 0 || tradeNumber.trimmed().isEmpty()) {
        return ShipMode::Offline;
    }
    // Status 2 means cash on delivery whatever the shop's mode.
    if (status == 2) {
        return ShipMode::CashOnDelivery;
    }
    if (status == 1) {
        // The shop's option is "自已联系物流" (0) or "网店在线下单" (1).
        return shopShippingMode == 1 ? ShipMode::MarketplaceCarrier : ShipMode::SelfArranged;
    }
    return ShipMode::Offline;
}

std::optional<int> shippedStatus(int status) {
    if (status == 1 || status == 2) {
        // The shipped statuses, like the rated ones below, lie two above their source, so the
        // mapping is an addition.
        return status + 2;
    }
    return std::nullopt;
}

std::optional<int> ratedStatus(int status) {
    if (status == 5 || status == 6) {
        return status + 2;
    }
    return std::nullopt;
}

QString nextWaybillNumber(const QString& number) {
    qsizetype end = number.size();
    // Finds the end of the last digit run, skipping any trailing non-digit suffix; only ASCII
    // digits count.
    while (end > 0 && !(number[end - 1] >= u'0' && number[end - 1] <= u'9')) {
        --end;
    }
    if (end == 0) {
        return {};
    }
    qsizetype begin = end;
    while (begin > 0 && number[begin - 1] >= u'0' && number[begin - 1] <= u'9') {
        --begin;
    }
    QString digits = number.mid(begin, end - begin);
    qsizetype i = digits.size() - 1;
    // Trailing nines become zeros and carry left. For "AB0099X" the digits "0099" become "0100",
    // giving "AB0100X".
    while (i >= 0 && digits[i] == u'9') {
        digits[i] = u'0';
        --i;
    }
    if (i < 0) {
        // When every digit is a nine, "999" becomes "1000", one character wider; this is how a
        // roll outgrows its column width.
        digits.prepend(u'1');
    } else {
        digits[i] = QChar(digits[i].unicode() + 1);
    }
    return number.left(begin) + digits + number.mid(end);
}

QString rollExhaustedMessage(const QString& carrierName, int width) {
    return QStringLiteral(
               "快递公司“%1”的快递单号已用完：下一个单号超过了%2个字符。请在“物流管理”中修改该快递公司，"
               "填写新的“起始单号”后再打印。")
        .arg(carrierName)
        .arg(width);
}

QString ratingGradeText(RatingGrade grade) {
    switch (grade) {
        case RatingGrade::Good:
            return QStringLiteral("好评");
        case RatingGrade::Neutral:
            return QStringLiteral("中评");
        case RatingGrade::Bad:
            return QStringLiteral("差评");
    }
    // Reached only for values outside the three grades, and gives empty text.
    return {};
}

}  // namespace quorvane::core::shipping
