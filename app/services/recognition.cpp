#include "services/recognition.h"

#include <QElapsedTimer>

#include "core/library/spot_library.h"
#include "core/text/gbk_text.h"
#include "services/page_text.h"

namespace quorvane::services {
namespace {

// Marketplace markers and labels of the trade pages.
const QString kAlipay = QStringLiteral("支付宝");
const QString kTenpay = QStringLiteral("财付通");
const QString kGreeting = QStringLiteral("您好，");
const QString kExclamation = QStringLiteral("！");
const QString kGreetingEnd = QStringLiteral("！[退出]");
const QString kDeliveryLabel = QStringLiteral("收货地址：");
const QString kPaidLabel = QStringLiteral("付款时间：");
const QString kCashOnDelivery = QStringLiteral("买家已确认，等待卖家发货");
const QString kAmountLabel = QStringLiteral("应收款：");
const QString kSecondDeliveryLabel = QStringLiteral("收货信息：");
const QString kOrderNumberLabel = QStringLiteral("订单编号：");
const QString kTemporaryEntry = QStringLiteral("临时订单");
const QString kCashOnDeliveryEntry = QStringLiteral("货到付款");
const QString kAmountNote = QStringLiteral("为避免资金清算问题，请在运单上正确填写代收货款：");

QStringList paddedTo(QStringList list, qsizetype size) {
    while (list.size() < size) {
        list.append(QString());
    }
    return list;
}

RecognisedOrder::AccountChoice byType(int type) {
    return {type, QString()};
}

RecognisedOrder::AccountChoice byLogin(const QString& loginId) {
    return {-1, loginId};
}

// A delivery block split at "，": name, mobile, telephone and address with
// more than three pieces, the postcode too with more than four.
std::optional<RecognisedOrder::Delivery> deliveryOf(const QString& block) {
    const QStringList pieces = block.split(QStringLiteral("，"));
    if (pieces.size() <= 3) {
        return std::nullopt;
    }
    RecognisedOrder::Delivery delivery;
    delivery.name = pieces[0].trimmed();
    delivery.mobile = pieces[1].trimmed();
    delivery.tel = pieces[2].trimmed();
    delivery.address = QString(pieces[3]).remove(u' ');
    if (pieces.size() > 4) {
        delivery.zip = pieces[4].trimmed();
    }
    return delivery;
}

// How long the product-line exports may take together: each export bounds its
// own searches, and past this the remaining ones are not run, so reading a page
// stays well under a second whatever its layout.
constexpr qint64 kProductLinesTimeMs = 500;

// The product lines of a page, or none when a product-line export reports a
// search that stopped at its budget, or the exports together run out of time:
// a list would no longer line up with the others, so no line is taken (and the
// exports after it are not run).
std::optional<QList<core::orders::DraftLine>> productLines(core::library::SpotLibrary& spot,
                                                           const QByteArray& page) {
    using ReadList = QString (core::library::SpotLibrary::*)(const QByteArray&);
    using Spot = core::library::SpotLibrary;
    const ReadList reads[] = {&Spot::tbImages, &Spot::tbProduct, &Spot::tbSize, &Spot::tbColor,
                              &Spot::tbPrice,  &Spot::tbAmount,  &Spot::tbCheap};
    QElapsedTimer timer;
    timer.start();
    QList<QStringList> lists;
    for (const ReadList read : reads) {
        if (timer.elapsed() > kProductLinesTimeMs) {
            return std::nullopt;
        }
        const QString list = (spot.*read)(page);
        if (spot.lastSearchIncomplete()) {
            return std::nullopt;
        }
        lists.append(splitList(list));
    }
    const QStringList& pictures = lists[0];
    const QStringList& titles = lists[1];
    const QStringList sizes = paddedTo(lists[2], titles.size());
    const QStringList colours = paddedTo(lists[3], titles.size());
    const QStringList& prices = lists[4];
    const QStringList& quantities = lists[5];
    const QStringList discounts = paddedTo(lists[6], titles.size());

    QList<core::orders::DraftLine> lines;
    for (qsizetype j = 0; j < titles.size(); ++j) {
        core::orders::DraftLine line;
        core::orders::LineCells& cells = line.cells;
        cells[0] = QString::number(j + 1);
        cells[1] = titles[j];
        cells[2] = sizes[j];
        cells[3] = colours[j];
        // A page may lack the price or quantity of a line: those cells stay
        // empty, and so does the total.
        const bool priced = j < prices.size();
        const bool counted = j < quantities.size();
        cells[4] = priced ? prices[j] : QString();
        cells[5] = counted ? quantities[j] : QString();
        // Pages write a discount with or without a minus sign; the line
        // stores its size.
        cells[6] = discountSize(discounts[j]);
        if (priced && counted) {
            cells[7] = plainDecimal(leadingNumber(prices[j]) *
                                    static_cast<double>(leadingWholeNumber(quantities[j])));
        }
        line.pictureSource = pictures.value(j);
        lines.append(line);
    }
    return lines;
}

void recogniseFirstMarketplace(RecognisedOrder& result, core::library::SpotLibrary& spot, int formCode,
                               const QString& page, const QByteArray& gbk) {
    // The shop account named in the greeting line, or the first shop of this
    // marketplace.
    if (!page.contains(kGreeting)) {
        result.accounts << byType(kFirstMarketplace);
    } else {
        result.accounts << byLogin(textBetweenFromStart(page, kGreeting, kExclamation));
    }
    if (!page.contains(kDeliveryLabel)) {
        return;
    }
    result.filled = true;
    if (page.contains(QStringLiteral("交易关闭")) || page.contains(QStringLiteral("等待买家付款"))) {
        result.unpaid = true;
        result.typeEntries << kTemporaryEntry;
    }
    if (page.contains(kCashOnDelivery)) {
        result.typeEntries << kCashOnDeliveryEntry;
        // Without the amount label there is no amount to ask the carrier for; a
        // 0 would tell the carrier to collect nothing.
        if (page.contains(kAmountLabel)) {
            const QString afterLabel = page.mid(page.indexOf(kAmountLabel) + kAmountLabel.size());
            const QString amount =
                formCode == kCopiedText
                    ? textBetween(afterLabel, QString(), QStringLiteral("元"))
                    : textBetween(afterLabel, QStringLiteral("<strong>"), QStringLiteral("</strong>"));
            result.collectNote = kAmountNote + plainDecimal(leadingNumber(amount)) + QStringLiteral("元");
        }
    }
    const QDateTime paid = page.contains(kPaidLabel) ? spot.tbDate(formCode, gbk) : spot.tbDate(kNow, gbk);
    if (paid.isValid()) {
        result.payDate = paid;
    }
    const QString shop = textBetween(page, kGreeting, kGreetingEnd).trimmed();
    if (!shop.isEmpty()) {
        result.accounts << byLogin(shop);
    }
    result.buyer = spot.tbUser(formCode, gbk);
    result.orderNumber = spot.tbOrder(formCode, gbk);
    result.delivery = deliveryOf(spot.tbAddress(formCode, gbk));
    result.notes = spot.tbNotes(formCode, gbk);
    if (formCode == kHtmlSource) {
        result.lines = productLines(spot, gbk);
        result.linesIncomplete = !result.lines.has_value();
    }
}

void recogniseSecondMarketplace(RecognisedOrder& result, core::library::SpotLibrary& spot, int formCode,
                                const QString& page, const QByteArray& gbk) {
    result.accounts << byType(kSecondMarketplace);
    if (!page.contains(kSecondDeliveryLabel)) {
        return;
    }
    result.filled = true;
    if (page.contains(QStringLiteral("订单状态：交易已关闭")) ||
        page.contains(QStringLiteral("订单状态：买家下单"))) {
        result.unpaid = true;
        result.typeEntries << kTemporaryEntry;
    }
    if (page.contains(kCashOnDelivery)) {
        result.typeEntries << kCashOnDeliveryEntry;
    }
    if (page.contains(kPaidLabel)) {
        const QDateTime paid = spot.ppDate(formCode, gbk);
        if (paid.isValid()) {
            result.payDate = paid;
        }
    } else {
        result.payDate = QDateTime::currentDateTime();
    }
    // The shop's own number heads the order number.
    result.accounts << byLogin(textBetween(page, kOrderNumberLabel, QStringLiteral("-")));
    result.buyer = spot.ppUser(formCode, gbk);
    const QString number = spot.ppOrder(formCode, gbk);
    result.orderNumber = number;
    const qsizetype dash = number.indexOf(u'-');
    if (dash >= 0) {
        result.accounts << byLogin(number.left(dash));
    }
    result.delivery = deliveryOf(spot.ppAddress(formCode, gbk));
}

}  // namespace

int draftAccountIndex(const QList<ShopAccount>& accounts, const core::orders::OrderDraft& draft) {
    int byLoginOnly = -1;
    for (int i = 0; i < accounts.size(); ++i) {
        if (accounts[i].loginId != draft.account) {
            continue;
        }
        if (QString::number(accounts[i].type) == draft.plat.trimmed()) {
            return i;
        }
        if (byLoginOnly < 0) {
            byLoginOnly = i;
        }
    }
    return byLoginOnly;
}

void selectDraftAccount(core::orders::OrderDraft& draft, const ShopAccount& account) {
    draft.account = account.loginId;
    draft.plat = QString::number(account.type);
}

bool RecognisedOrder::isEmpty() const {
    return accounts.isEmpty() && !filled;
}

void RecognisedOrder::applyTo(core::orders::OrderDraft& draft, const QList<ShopAccount>& shopAccounts,
                              const QStringList& typeBoxEntries, bool takeLines) const {
    for (const AccountChoice& choice : accounts) {
        for (const ShopAccount& account : shopAccounts) {
            if (choice.type >= 0 ? account.type == choice.type : account.loginId == choice.loginId) {
                selectDraftAccount(draft, account);
                break;
            }
        }
    }
    for (const QString& entry : typeEntries) {
        const qsizetype index = typeBoxEntries.indexOf(entry);
        if (index >= 0) {
            draft.typeEntry = static_cast<int>(index);
        }
    }
    if (collectNote) {
        draft.notes = *collectNote;
    }
    if (payDate) {
        draft.payDate = *payDate;
    }
    if (buyer) {
        draft.user = *buyer;
    }
    if (orderNumber) {
        draft.tOrder = *orderNumber;
    }
    if (delivery) {
        draft.name = delivery->name;
        draft.mobile = delivery->mobile;
        draft.tel = delivery->tel;
        draft.address = delivery->address;
        if (delivery->zip) {
            draft.zip = *delivery->zip;
        }
    }
    if (draft.notes.isEmpty()) {
        draft.notes = notes;
    } else if (!notes.isEmpty()) {
        draft.notes += QStringLiteral("\r\n") + notes;
    }
    if (takeLines && lines) {
        // The page's pictures replace the picture sources: the lines already
        // there keep none.
        for (core::orders::DraftLine& line : draft.lines) {
            line.pictureSource.clear();
            line.picture.reset();
        }
        draft.lines += *lines;
    }
}

RecognisedOrder recognise(core::library::SpotLibrary& spot, int formCode, const QString& page) {
    RecognisedOrder result;
    const QByteArray gbk = core::text::toGbk(page);
    if (page.contains(kAlipay)) {
        recogniseFirstMarketplace(result, spot, formCode, page, gbk);
        if (result.filled) {
            return result;
        }
    }
    if (page.contains(kTenpay)) {
        recogniseSecondMarketplace(result, spot, formCode, page, gbk);
    }
    return result;
}

QString incompleteLinesWarning() {
    return QStringLiteral("网页内容过长或格式异常，未能完整识别商品，请手动填写商品。");
}

QString unpaidWarning() {
    return QStringLiteral("此订单未通过网店成功付款！现将自动录为临时订单，稍后请仔细确认再转正订单！");
}

}  // namespace quorvane::services
