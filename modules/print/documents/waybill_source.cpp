/*
 * Reads carriers and their templates, and drives a WaybillJob that turns loaded orders into
 * waybill documents with tracking numbers. load reads every order and the default sender.
 * setCarrier loads the template, records any template problem and reads which orders were already
 * printed with that carrier. preview shows the numbers the roll would give without claiming them.
 * claimForOutput then claims them one by one, records each as the order's printed waybill and
 * leaves out orders that got no number. These steps share the state in offered_, printed_ and
 * unreadPrinted_.
 */
#include "waybill_source.h"

#include <QDateTime>
#include <QSet>

#include "core/shipping/ship_rules.h"
#include "db/address_repository.h"
#include "db/carrier_repository.h"
#include "db/order_shipping_repository.h"
#include "db/template_repository.h"
#include "order_print_source.h"

namespace quorvane::print {
namespace {

// How many numbers a claim may skip when other desks keep taking them.
constexpr int kClaimAttempts = 20;

}  // namespace

// Disabled carriers are dropped. A failed read gives nullopt, while having no enabled carrier
// gives an empty list.
std::optional<QList<WaybillCarrier>> enabledCarriers(db::Database& db) {
    const std::optional<QList<db::CarrierRow>> rows = db::CarrierRepository(db).all();
    if (!rows) {
        return std::nullopt;
    }
    QList<WaybillCarrier> carriers;
    for (const db::CarrierRow& row : *rows) {
        if (row.enabled) {
            carriers << WaybillCarrier{row.id, row.name};
        }
    }
    return carriers;
}

WaybillTemplate loadWaybillTemplate(db::Database& db, const WaybillCarrier& carrier, QStringList* problems) {
    const WaybillTemplate builtIn = builtInTemplate(carrier.name);
    const auto stored = db::TemplateRepository(db).find(carrier.id);
    // A failed read and a missing stored template both give the built-in layout, and no problems
    // are reported.
    if (!stored || !*stored) {
        return builtIn;
    }
    // The stored columns are laid over the built-in template; both reading the columns and
    // templateProblems add to problems.
    WaybillTemplate waybill = templateFromColumns(**stored, builtIn, problems);
    if (problems) {
        *problems << templateProblems(waybill);
    }
    return waybill;
}

QString templateProblemMessage(const WaybillCarrier& carrier, const QStringList& problems) {
    return QStringLiteral("%1 的快递单模板有误，请在“快递打印模板”中改正：").arg(carrier.name) +
           problems.join(QStringLiteral("；"));
}

bool saveWaybillTemplate(db::Database& db, const QString& carrierId, const WaybillTemplate& waybill) {
    return db::TemplateRepository(db).save(carrierId, templateColumns(waybill));
}

std::optional<WaybillJob> WaybillJob::load(db::Database& db, const QStringList& orderIds, QString& problem,
                                           const QDate& date) {
    QList<OrderPrintData> orders;
    for (const QString& id : orderIds) {
        // The first order that cannot be read ends the load, with problem set by
        // loadOrderPrintData.
        std::optional<OrderPrintData> order = loadOrderPrintData(db, id, problem);
        if (!order) {
            return std::nullopt;
        }
        orders << *order;
    }
    const auto sender = db::AddressRepository(db).defaultAddress();
    if (!sender) {
        problem = QStringLiteral("读取寄件地址失败：") + db.lastError();
        return std::nullopt;
    }
    // When no default sender address is stored, the job uses an empty SenderAddress rather than
    // failing.
    return WaybillJob(db, std::move(orders), sender->value_or(core::print::SenderAddress{}), date);
}

WaybillJob::WaybillJob(db::Database& db, QList<OrderPrintData> orders, core::print::SenderAddress sender,
                       const QDate& date)
    : db_(&db),
      orders_(std::move(orders)),
      sender_(std::move(sender)),
      date_(date),
      template_(builtInTemplate(QString())) {}

void WaybillJob::setCarrier(const WaybillCarrier& carrier) {
    carrier_ = carrier;
    QStringList problems;
    template_ = loadWaybillTemplate(*db_, carrier, &problems);
    templateProblem_ = problems.isEmpty() ? QString() : templateProblemMessage(carrier, problems);
    readPrintedNumbers();
}

// With no carrier id, printed_ is emptied and unreadPrinted_ keeps what it held. A failed read
// marks the order for a second read in claimForOutput, and an empty number means nothing was
// printed, so nothing is added.
void WaybillJob::readPrintedNumbers() {
    printed_.clear();
    if (carrier_.id.isEmpty()) {
        return;
    }
    db::OrderShippingRepository shipping(*db_);
    unreadPrinted_.clear();
    for (const OrderPrintData& order : orders_) {
        const std::optional<QString> number = shipping.printedWaybill(order.id, carrier_.id);
        if (!number) {
            // Read again before a number is claimed for it.
            unreadPrinted_.insert(order.id);
        } else if (!number->isEmpty()) {
            printed_.insert(order.id, *number);
        }
    }
}

// A shipment with this carrier's name and a number takes precedence over a printed waybill. Among
// several such shipments the latest date is chosen, and because of >= a tie goes to the later one
// in the list. With none, the result is the printed number or an empty string.
QString WaybillJob::recordedNumber(const OrderPrintData& order) const {
    const PrintShipment* latest = nullptr;
    for (const PrintShipment& shipment : order.shipments) {
        if (shipment.carrier == carrier_.name && !shipment.number.isEmpty() &&
            (!latest || shipment.date >= latest->date)) {
            latest = &shipment;
        }
    }
    return latest ? latest->number : printed_.value(order.id);
}

Document WaybillJob::build(const QStringList& numbers, const QList<bool>& printed) const {
    QList<WaybillData> waybills;
    for (qsizetype i = 0; i < orders_.size(); ++i) {
        // An empty printed list keeps every order; otherwise an index past its end counts as not
        // printed. numbers.value gives an empty number for a missing index.
        if (!printed.isEmpty() && !printed.value(i)) {
            continue;
        }
        WaybillData data = waybillData(orders_[i], sender_, date_);
        data.number = numbers.value(i);
        waybills << data;
    }
    return waybillDocument(template_, waybills);
}

Document WaybillJob::preview() {
    if (!templateProblem_.isEmpty()) {
        return Document();
    }
    QString next;
    if (!carrier_.id.isEmpty()) {
        // A failed read of the roll gives an empty next number, the same as having no roll.
        next = db::OrderShippingRepository(*db_).waybillRoll(carrier_.id).value_or(QString());
    }
    // A roll value from which nextWaybillNumber derives nothing is treated as no roll, so the
    // preview offers no number.
    if (core::shipping::nextWaybillNumber(next).isEmpty()) {
        next.clear();  // no roll
    }
    QStringList numbers;
    offered_.clear();
    // An order with a recorded number shows it and offers nothing; the others take consecutive
    // roll numbers. For example, with the roll at N, the first two orders without a number show N
    // and the number after N. offered_ gets one entry per order so that claimForOutput can match
    // by index.
    for (const OrderPrintData& order : orders_) {
        const QString recorded = recordedNumber(order);
        if (!recorded.isEmpty()) {
            numbers << recorded;
            offered_ << QString();
        } else {
            numbers << next;
            offered_ << next;
            if (!next.isEmpty()) {
                next = core::shipping::nextWaybillNumber(next);
            }
        }
    }
    return build(numbers);
}

Document WaybillJob::claimForOutput(QStringList& notes, QStringList* claimed, QStringList* unnumbered) {
    if (!templateProblem_.isEmpty()) {
        notes << templateProblem_;
        return Document();
    }
    db::OrderShippingRepository shipping(*db_);
    QStringList numbers;
    // The orders printed: a waybill whose number cannot be had is left out
    // whole, never printed with an empty number.
    QList<bool> printed;
    QStringList left;
    QString stopReason;  // once a number could not be had, the rest are not tried
    // The numbers the preview showed are claimed as shown; once one of them
    // is lost, the rest come straight from the roll.
    bool followPreview = offered_.size() == orders_.size();
    for (qsizetype i = 0; i < orders_.size(); ++i) {
        const OrderPrintData& order = orders_[i];
        if (unreadPrinted_.contains(order.id)) {
            // Its printed-waybill record could not be read before: read it
            // again, so a reprint never takes a second number.
            const std::optional<QString> again = shipping.printedWaybill(order.id, carrier_.id);
            if (!again) {
                left << order.id;
                numbers << QString();
                printed << false;
                if (stopReason.isEmpty()) {
                    stopReason = QStringLiteral("读取已打印的快递单号失败（数据库连接中断或没有回应）");
                }
                continue;
            }
            unreadPrinted_.remove(order.id);
            if (!again->isEmpty()) {
                printed_.insert(order.id, *again);
            }
        }
        const QString recorded = recordedNumber(order);
        // With no carrier chosen, every order prints with whatever number is recorded, possibly
        // none, and nothing is claimed.
        if (!recorded.isEmpty() || carrier_.id.isEmpty()) {
            numbers << recorded;
            printed << true;
            continue;
        }
        if (!stopReason.isEmpty()) {
            left << order.id;
            numbers << QString();
            printed << false;
            continue;
        }
        QString number;
        QStringList taken;
        bool noRoll = false;
        // The first attempt claims the number the preview showed; every later attempt reads the
        // roll again.
        QString expected = followPreview ? offered_[i] : QString();
        for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
            std::optional<QString> roll =
                expected.isEmpty() ? shipping.waybillRoll(carrier_.id) : std::optional<QString>(expected);
            expected.clear();
            if (!roll) {
                stopReason =
                    QStringLiteral("读取快递单号失败（数据库连接中断或没有回应，或快递公司已被删除）");
                break;
            }
            if (core::shipping::nextWaybillNumber(*roll).isEmpty()) {
                noRoll = true;  // no roll: the waybill is printed without a number
                break;
            }
            const db::OrderShippingRepository::ClaimOutcome outcome =
                shipping.claimWaybill(carrier_.id, *roll);
            if (outcome == db::OrderShippingRepository::ClaimOutcome::Claimed) {
                number = *roll;
                break;
            }
            if (outcome == db::OrderShippingRepository::ClaimOutcome::Exhausted) {
                notes << rollExhaustedNote(carrier_.name);
                stopReason = QStringLiteral("快递单号已用完");
                break;
            }
            if (outcome == db::OrderShippingRepository::ClaimOutcome::Failed) {
                stopReason = QStringLiteral("取快递单号失败（数据库连接中断或没有回应）");
                break;
            }
            // Any outcome other than Claimed, Exhausted or Failed counts as taken by another desk.
            // The number is noted, the next attempt reads the roll, and the orders after this one
            // no longer follow the preview.
            taken << *roll;
            followPreview = false;
        }
        // When every attempt found its number taken, the batch stops and the reason names the
        // numbers tried.
        if (number.isEmpty() && !noRoll && stopReason.isEmpty()) {
            stopReason = QStringLiteral("单号 %1 均已被其他电脑使用").arg(taken.join(QStringLiteral("、")));
            taken.clear();
        }
        if (!taken.isEmpty() && !number.isEmpty()) {
            notes << QStringLiteral("单号 %1 已被其他电脑使用，订单 %2 改用 %3")
                         .arg(taken.join(QStringLiteral("、")), order.id, number);
        }
        // An order with no number while a roll exists is left out. With noRoll the order prints
        // without a number.
        if (number.isEmpty() && !noRoll) {
            left << order.id;
            numbers << QString();
            printed << false;
            continue;
        }
        if (!number.isEmpty()) {
            if (claimed) {
                *claimed << number;
            }
            // The claim stands even when recording fails. The note asks the operator to check the
            // number, and printed_ does not receive it.
            if (shipping.recordPrintedWaybill(order.id, carrier_.id, number, QDateTime::currentDateTime())) {
                printed_.insert(order.id, number);
            } else {
                notes << QStringLiteral("订单 %1 的快递单号 %2 未能记录，发货时请核对单号")
                             .arg(order.id, number);
            }
        }
        numbers << number;
        printed << true;
    }
    if (!left.isEmpty()) {
        notes << QStringLiteral("未能取得快递单号（%1），以下订单的快递单没有打印：%2")
                     .arg(stopReason, left.join(QStringLiteral("、")));
        if (unnumbered) {
            *unnumbered = left;
        }
    }
    // Once offered_ is cleared, a later output without a new preview claims straight from the
    // roll.
    offered_.clear();
    return build(numbers, printed);
}

// Passes the repository's roll width along with the carrier name to the shared message.
QString rollExhaustedNote(const QString& carrierName) {
    return core::shipping::rollExhaustedMessage(carrierName, db::OrderShippingRepository::kWaybillRollWidth);
}

}  // namespace quorvane::print
