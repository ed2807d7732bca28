/*
 * Checks, sends and records three actions on one order: shipping it, correcting its latest
 * shipment, and rating its buyer. Each action follows the same path: validate the input, read the
 * order again through checkUnchanged, tell the marketplace once per trade number when
 * onMarketplace holds, then write to the database through OrderShippingRepository. Shipping also
 * claims a roll number before the marketplace hears of it and gives that number back only while it
 * is known to be unused. The helpers in the unnamed namespace build the results and turn a
 * repository StoreOutcome into an operator message and a result Kind.
 */
#include "services/online_shipping.h"

#include <QRegularExpression>

#include "core/orders/amounts.h"

#include "core/orders/order_status.h"
#include "core/shipping/tracking.h"

namespace quorvane::services {
namespace {

using Kind = OnlineResult::Kind;
using core::shipping::ShipMode;

constexpr int kFreightLength = 10;  // `wprice` varchar(10)
constexpr int kNumberLength = 50;   // `wno` varchar(50)
// The rating limit is checked against the untrimmed text, so surrounding spaces count toward the
// 500.
constexpr int kRatingTextLength = 500;

// Builds a result that is not Done; number and nextRollNumber stay empty and status stays 0, so
// callers read status only from Done results.
OnlineResult result(Kind kind, const QString& message, const QString& field = QString()) {
    OnlineResult r;
    r.kind = kind;
    r.message = message;
    r.field = field;
    return r;
}

// The text form every stored date uses: 24-hour clock, to the second.
QString dateText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Names what was not stored through %1. Unknown tells the operator to check before retrying,
// because the write may have landed. Callers pass only outcomes other than Stored, so default
// covers Failed and any outcome not listed.
QString storeFailure(db::StoreOutcome outcome, const QString& stored) {
    switch (outcome) {
        case db::StoreOutcome::OrderGone:
            return QStringLiteral("该订单已不存在，可能已被其他客服删除，%1没有保存。").arg(stored);
        case db::StoreOutcome::StatusChanged:
            return QStringLiteral("该订单的状态刚被其他客服修改，%1没有保存，请刷新订单列表后再试。")
                .arg(stored);
        case db::StoreOutcome::Unknown:
            return QStringLiteral(
                       "与数据库的连接在保存时中断，无法确认%1是否已经保存。请在数据库恢复后打开"
                       "“查看物流信息”核对此订单：没有这条记录再补录，已有则不要重复操作。")
                .arg(stored);
        default:
            return QStringLiteral("%1保存失败，请检查数据库连接后重试。").arg(stored);
    }
}

// Failed and Unknown are database trouble; OrderGone, StatusChanged and any other outcome mean the
// order moved on another desk.
Kind storeKind(db::StoreOutcome outcome) {
    return outcome == db::StoreOutcome::Failed || outcome == db::StoreOutcome::Unknown ? Kind::StoreFailed
                                                                                       : Kind::OrderChanged;
}

}  // namespace

// Length is measured after trimming, so " 12.5 " passes as 4 characters while "1234567.125" fails
// both on length and on its three decimals; an empty or all-blank text means no freight.
bool isValidFreight(const QString& freight) {
    // The money rule of every amount: a decimal ≥ 0 with at most two decimals.
    const QString text = freight.trimmed();
    return text.isEmpty() || (text.size() <= kFreightLength &&
                              core::orders::enteredNumber(core::orders::NumberKind::Money, text).accepted());
}

// plat is compared after trimming, and the order also needs at least one trade number parsed from
// tOrder.
bool OnlineShipping::onMarketplace(const db::ShippableOrder& order) {
    return order.plat.trimmed() == QStringLiteral("0") && !tradeNumbers(order.tOrder).isEmpty();
}

// Only the status is compared, so other edits made on another desk do not stop the action. A fresh
// repository reads the current row.
OnlineResult OnlineShipping::checkUnchanged(const db::ShippableOrder& order) {
    db::OrderShippingRepository orders(db_);
    const std::optional<db::ShippableOrder> now = orders.order(order.id);
    if (!now) {
        return result(Kind::OrderChanged, QStringLiteral("该订单已不存在，可能已被其他客服删除。"));
    }
    if (now->status != order.status) {
        return result(Kind::OrderChanged,
                      QStringLiteral("该订单的状态已被其他客服改为“%1”，请刷新订单列表后再操作。")
                          .arg(core::orders::trimmedStatusText(now->status)));
    }
    OnlineResult ok;
    ok.kind = Kind::Done;
    ok.status = now->status;
    return ok;
}

// Validation and the order check come before the roll claim, so a bad input or a changed order
// never uses up a roll number.
OnlineResult OnlineShipping::ship(const ShipInput& input) {
    // In this mode the marketplace picks the carrier's number, so the typed number is dropped and
    // later filled from the first accepted answer.
    const bool carrierOrdersOnline = input.mode == ShipMode::MarketplaceCarrier;
    const QString number = carrierOrdersOnline ? QString() : input.number.trimmed();
    if (input.carrier.name.trimmed().isEmpty()) {
        return result(Kind::Invalid, QStringLiteral("请选择物流公司！"), QStringLiteral("carrier"));
    }
    // Cash on delivery needs the carrier's codid, which is sent to the marketplace in the notice.
    if (input.mode == ShipMode::CashOnDelivery && input.carrier.codid.trimmed().isEmpty()) {
        return result(Kind::Invalid, QStringLiteral("该物流公司没有设置CODID，不能用于货到付款发货！"),
                      QStringLiteral("carrier"));
    }
    if (!carrierOrdersOnline && number.isEmpty()) {
        return result(Kind::Invalid, QStringLiteral("请输入物流单号！"), QStringLiteral("number"));
    }
    // Measured after trimming; in carrier mode the number is empty and always passes.
    if (number.size() > kNumberLength) {
        return result(Kind::Invalid, QStringLiteral("物流单号太长，最多50个字符！"),
                      QStringLiteral("number"));
    }
    if (!isValidFreight(input.freight)) {
        return result(Kind::Invalid, QStringLiteral("运费请输入金额，例如 8 或 12.5！"),
                      QStringLiteral("freight"));
    }
    OnlineResult check = checkUnchanged(input.order);
    if (!check.done()) {
        return check;
    }

    db::OrderShippingRepository orders(db_);
    // A number counts as from the roll only when the operator did not let the marketplace order
    // the carrier; a typed number skips the claim and is treated as Claimed.
    const bool fromRoll = input.numberFromRoll && !carrierOrdersOnline;
    const db::OrderShippingRepository::ClaimOutcome claim =
        fromRoll ? orders.claimWaybill(input.carrier.id, number)
                 : db::OrderShippingRepository::ClaimOutcome::Claimed;
    if (claim == db::OrderShippingRepository::ClaimOutcome::Exhausted) {
        // The shared exhausted text is reworded through replace so it also suggests typing a
        // number; if the phrase is absent, the text stays as it is.
        return result(Kind::Invalid,
                      core::shipping::rollExhaustedMessage(input.carrier.name,
                                                           db::OrderShippingRepository::kWaybillRollWidth)
                          .replace(QStringLiteral("后再打印"), QStringLiteral("，或输入物流单号")),
                      QStringLiteral("number"));
    }
    if (claim == db::OrderShippingRepository::ClaimOutcome::Failed) {
        return result(Kind::StoreFailed, QStringLiteral("取快递单号失败，请检查数据库连接后重试。"),
                      QStringLiteral("number"));
    }
    // Any other outcome means another desk took the number. The roll's next number is offered, or
    // the operator is asked to type one when the roll cannot be read.
    if (claim != db::OrderShippingRepository::ClaimOutcome::Claimed) {
        OnlineResult taken = result(Kind::NumberTaken, QString(), QStringLiteral("number"));
        taken.nextRollNumber = orders.waybillRoll(input.carrier.id).value_or(QString());
        taken.message =
            taken.nextRollNumber.isEmpty()
                ? QStringLiteral("运单号 %1 已被其他客服使用，请输入新的物流单号。").arg(number)
                : QStringLiteral("运单号 %1 已被其他客服使用，已换成下一个单号 %2，请核对后再确认发货。")
                      .arg(number, taken.nextRollNumber);
        return taken;
    }

    // Starts as the typed number, which is empty in carrier mode until a marketplace answer
    // supplies one.
    QString stored = number;
    bool told = false;
    // Offline modes, and orders that are not on the marketplace, go straight to the database write
    // with told false.
    if (core::shipping::tellsMarketplace(input.mode) && onMarketplace(input.order)) {
        QStringList accepted;
        for (const QString& trade : tradeNumbers(input.order.tOrder)) {
            ShipmentNotice notice;
            notice.mode = input.mode;
            notice.carrierCode = input.carrier.code;
            // With three trades in carrier mode, the first notice carries an empty number, and the
            // second and third carry the number from the first answer.
            notice.trackingNumber = stored.isEmpty() ? number : stored;
            notice.codId = input.carrier.codid;
            const MarketplaceAnswer answer = tellShipment(sysutil_, input.shop, trade, notice);
            // Stops at the first refusal and stores nothing. Trades accepted before it stay
            // shipped on the marketplace, so the message names them.
            if (!answer.accepted()) {
                if (fromRoll) {
                    orders.releaseWaybillNumber(input.carrier.id, number);
                }
                QString message = answerMessage(answer, QStringLiteral("发货"));
                if (!accepted.isEmpty()) {
                    message = QStringLiteral("交易 %1 已在网店发货；交易 %2：%3 本系统没有保存发货记录。")
                                  .arg(accepted.join(QStringLiteral("、")), trade, message);
                }
                return result(Kind::NotTaken, message);
            }
            accepted << trade;
            if (stored.isEmpty()) {
                stored = answer.trackingNumber;
            }
        }
        // From here on, the marketplace holds the number, so a failed write must keep the roll
        // number and ask for the shipment to be entered by hand.
        told = true;
    }

    db::ShipmentRow shipment;
    shipment.carrier = input.carrier.name;
    shipment.number = stored;
    // The freight as the money rule stores it ("¥8.50" as "8.5").
    shipment.freight =
        input.freight.trimmed().isEmpty()
            ? QString()
            : core::orders::enteredNumber(core::orders::NumberKind::Money, input.freight).stored;
    // The tracking link comes from the carrier's template, filled with the number actually stored.
    shipment.url = core::shipping::fillTemplate(input.carrier.http, stored);
    shipment.note = input.note;
    // The order's current status is passed as the expected one, so the write fails with
    // StatusChanged if another desk moved it after the check. If shippedStatus gives no status,
    // the status stays unchanged and the result reports the old one.
    const std::optional<int> newStatus = core::shipping::shippedStatus(input.order.status);
    const db::StoreOutcome outcome =
        orders.storeShipment(input.order.id, input.order.status, newStatus, dateText(input.date), shipment);
    if (outcome != db::StoreOutcome::Stored) {
        // A number the stored shipment may hold is never given back.
        if (fromRoll && !told && outcome != db::StoreOutcome::Unknown) {
            orders.releaseWaybillNumber(input.carrier.id, number);
        }
        QString message = storeFailure(outcome, QStringLiteral("发货记录"));
        if (told) {
            // The marketplace's confirmation leads the message, so the operator knows the shipment
            // exists there even though it is not stored here.
            message = QStringLiteral("网店已确认发货（物流单号 %1），但%2请在“查看物流信息”中补录。")
                          .arg(stored, message);
        }
        return result(storeKind(outcome), message);
    }
    OnlineResult done;
    done.kind = Kind::Done;
    done.number = stored;
    done.status = newStatus.value_or(input.order.status);
    return done;
}

// Unlike ship, there is no roll claim, freight, note or status change; the correction is stamped
// with the current time.
OnlineResult OnlineShipping::shipAgain(const db::ShippableOrder& order, const MarketplaceShop& shop,
                                       const db::CarrierRow& carrier, const QString& typedNumber) {
    const QString number = typedNumber.trimmed();
    if (carrier.name.trimmed().isEmpty()) {
        return result(Kind::Invalid, QStringLiteral("请选择物流公司！"), QStringLiteral("carrier"));
    }
    // An empty number and one over 50 characters get the same prompt.
    if (number.isEmpty() || number.size() > kNumberLength) {
        return result(Kind::Invalid, QStringLiteral("请输入物流单号！"), QStringLiteral("number"));
    }
    OnlineResult check = checkUnchanged(order);
    if (!check.done()) {
        return check;
    }
    if (onMarketplace(order)) {
        // A refusal stops the loop before the database write; trades corrected before it stay
        // corrected on the marketplace.
        for (const QString& trade : tradeNumbers(order.tOrder)) {
            const MarketplaceAnswer answer = correctShipment(sysutil_, shop, trade, carrier.code, number);
            if (!answer.accepted()) {
                return result(Kind::NotTaken, answerMessage(answer, QStringLiteral("修改发货信息")));
            }
        }
    }
    db::ShipmentRow shipment;
    shipment.carrier = carrier.name;
    shipment.number = number;
    shipment.url = core::shipping::fillTemplate(carrier.http, number);
    const db::StoreOutcome outcome = db::OrderShippingRepository(db_).correctLatestShipment(
        order.id, dateText(QDateTime::currentDateTime()), shipment);
    if (outcome != db::StoreOutcome::Stored) {
        return result(storeKind(outcome), storeFailure(outcome, QStringLiteral("修改后的发货信息")));
    }
    OnlineResult done;
    done.kind = Kind::Done;
    done.number = number;
    done.status = order.status;
    return done;
}

OnlineResult OnlineShipping::rate(const db::ShippableOrder& order, const MarketplaceShop& shop,
                                  core::shipping::RatingGrade grade, const QString& text) {
    // Eligibility comes from the status the window saw, before any length check or re-read;
    // checkUnchanged then confirms that this status is still current.
    const std::optional<int> rated = core::shipping::ratedStatus(order.status);
    if (!rated) {
        return result(Kind::Invalid,
                      QStringLiteral("只有已确认收款或物流已回款的订单才能评价，该订单目前为“%1”。")
                          .arg(core::orders::trimmedStatusText(order.status)));
    }
    // Emptiness is judged on the trimmed text, but the text is sent and its length checked
    // untrimmed.
    if (text.trimmed().isEmpty()) {
        return result(Kind::Invalid, QStringLiteral("请输入评价内容！"), QStringLiteral("text"));
    }
    if (text.size() > kRatingTextLength) {
        return result(Kind::Invalid, QStringLiteral("评价内容太长，最多500个字！"), QStringLiteral("text"));
    }
    OnlineResult check = checkUnchanged(order);
    if (!check.done()) {
        return check;
    }
    if (onMarketplace(order)) {
        for (const QString& trade : tradeNumbers(order.tOrder)) {
            const MarketplaceAnswer answer = rateBuyer(sysutil_, shop, trade, grade, text);
            if (!answer.accepted()) {
                return result(Kind::NotTaken, answerMessage(answer, QStringLiteral("评价")));
            }
        }
    }
    // Passes the seen status as the expected one and *rated as the new one, so a status changed
    // meanwhile comes back as StatusChanged.
    const db::StoreOutcome outcome = db::OrderShippingRepository(db_).storeRating(
        order.id, order.status, *rated, QDateTime::currentDateTime());
    if (outcome != db::StoreOutcome::Stored) {
        return result(storeKind(outcome), storeFailure(outcome, QStringLiteral("评价状态")));
    }
    OnlineResult done;
    done.kind = Kind::Done;
    done.status = *rated;
    return done;
}

}  // namespace quorvane::services
