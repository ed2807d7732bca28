/*
 * Turns an order into waybill data and lays that data out as pages on a carrier's template.
 * waybillData builds the text fields, and waybillFieldText maps each template field name to one of
 * them. waybillPage walks the template's fields and skips hidden and empty ones; it prints `code`
 * as a barcode and fits every other text into its box. waybillDocument makes one such page per
 * waybill and gathers the fitting warnings into the document.
 */
#include "waybill_document.h"

#include <algorithm>
#include <functional>

#include "document_layout.h"
#include "order_documents.h"

namespace quorvane::print {
namespace {

// The smallest size a field's text is made to fit its box at.
constexpr double kSmallestFieldPointSize = 6;

// Text is always anchored at the top of its box; only the horizontal part follows the field's
// setting, and Left gives left alignment.
Qt::Alignment alignment(FieldAlign align) {
    switch (align) {
        case FieldAlign::Center:
            return Qt::AlignHCenter | Qt::AlignTop;
        case FieldAlign::Right:
            return Qt::AlignRight | Qt::AlignTop;
        case FieldAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

// Each order line becomes one text line: the name, then the size and the colour with the shop's
// labels only when they are set, then × and the amount, or 1 when the amount is empty. For
// example, name T with size XL, no colour and amount 2 gives "T 产品规格：XL ×2" with the default size
// label.
QString goodsText(const OrderPrintData& order) {
    QStringList lines;
    for (const PrintLine& line : order.lines) {
        QStringList parts{line.name};
        if (!line.size.isEmpty()) {
            parts << order.sizeLabel + QStringLiteral("：") + line.size;
        }
        if (!line.colour.isEmpty()) {
            parts << order.colourLabel + QStringLiteral("：") + line.colour;
        }
        parts << QStringLiteral("×") + (line.amount.isEmpty() ? QStringLiteral("1") : line.amount);
        lines << parts.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// The receiver's city and company are not filled here, and the tracking number is left empty;
// WaybillJob::build sets it afterwards. notes2 carries the order's tOrder with a prefix, and stays
// empty when tOrder is empty.
WaybillData waybillData(const OrderPrintData& order, const core::print::SenderAddress& sender,
                        const QDate& date) {
    WaybillData data;
    data.orderId = order.id;
    data.name = order.name;
    data.address = order.address;
    data.tel = order.tel;
    data.mobile = order.mobile;
    data.zip = order.zip;
    data.sender = sender;
    data.goods = goodsText(order);
    data.notes = order.notes;
    data.notes2 = order.tOrder.isEmpty() ? QString() : QStringLiteral("订单号：") + order.tOrder;
    data.date = date;
    return data;
}

// Fills every field with fixed values so the designer can show each box with text; the date is
// today's, so month and day change from one day to the next.
WaybillData sampleWaybill() {
    WaybillData data;
    data.orderId = QStringLiteral("0");
    data.name = QStringLiteral("李四");
    data.city = QStringLiteral("北京");
    data.address = QStringLiteral("北京市朝阳区建国路88号现代城5号楼1201室");
    data.company = QStringLiteral("北京某某商贸有限公司");
    data.tel = QStringLiteral("010-88886666");
    data.mobile = QStringLiteral("13912345678");
    data.zip = QStringLiteral("100022");
    data.sender.name = QStringLiteral("王小二");
    data.sender.city = QStringLiteral("杭州");
    data.sender.address = QStringLiteral("浙江省杭州市西湖区文三路100号");
    data.sender.company = QStringLiteral("小熊服饰");
    data.sender.tel = QStringLiteral("0571-88888888");
    data.sender.mobile = QStringLiteral("13800000000");
    data.sender.code = QStringLiteral("310012");
    data.sender.notes = QStringLiteral("月结 0571000123");
    data.goods =
        QStringLiteral("纯棉T恤 产品规格：XL 产品颜色：白色 ×2\n羊毛围巾 产品规格：均码 产品颜色：灰色 ×1");
    data.notes = QStringLiteral("请尽快发货，谢谢");
    data.notes2 = QStringLiteral("订单号：77005511");
    data.date = QDate::currentDate();
    data.number = QStringLiteral("1200000001");
    return data;
}

// The table is built on the first call. A field name that is not in it gives an empty string,
// which waybillPage treats as nothing to print. u_sign repeats the sender's name, and month and
// day are empty when the date is invalid.
QString waybillFieldText(const QString& field, const WaybillData& data) {
    static const QMap<QString, std::function<QString(const WaybillData&)>> texts = {
        {QStringLiteral("s_name"), [](const WaybillData& d) { return d.sender.name; }},
        {QStringLiteral("s_city"), [](const WaybillData& d) { return d.sender.city; }},
        {QStringLiteral("s_address"), [](const WaybillData& d) { return d.sender.address; }},
        // The sender address's note holds the shop's account with the carrier.
        {QStringLiteral("s_account"), [](const WaybillData& d) { return d.sender.notes; }},
        {QStringLiteral("s_company"), [](const WaybillData& d) { return d.sender.company; }},
        {QStringLiteral("s_tel"), [](const WaybillData& d) { return d.sender.tel; }},
        {QStringLiteral("s_mobile"), [](const WaybillData& d) { return d.sender.mobile; }},
        {QStringLiteral("s_zip"), [](const WaybillData& d) { return d.sender.code; }},
        {QStringLiteral("u_sign"), [](const WaybillData& d) { return d.sender.name; }},
        {QStringLiteral("month"),
         [](const WaybillData& d) { return d.date.isValid() ? QString::number(d.date.month()) : QString(); }},
        {QStringLiteral("day"),
         [](const WaybillData& d) { return d.date.isValid() ? QString::number(d.date.day()) : QString(); }},
        {QStringLiteral("c_name"), [](const WaybillData& d) { return d.name; }},
        {QStringLiteral("c_city"), [](const WaybillData& d) { return d.city; }},
        {QStringLiteral("c_address"), [](const WaybillData& d) { return d.address; }},
        {QStringLiteral("c_company"), [](const WaybillData& d) { return d.company; }},
        {QStringLiteral("c_tel"), [](const WaybillData& d) { return d.tel; }},
        {QStringLiteral("c_mobile"), [](const WaybillData& d) { return d.mobile; }},
        {QStringLiteral("c_zip"), [](const WaybillData& d) { return d.zip; }},
        {QStringLiteral("explain"), [](const WaybillData& d) { return d.goods; }},
        {QStringLiteral("notes"), [](const WaybillData& d) { return d.notes; }},
        {QStringLiteral("notes2"), [](const WaybillData& d) { return d.notes2; }},
        {QStringLiteral("code"), [](const WaybillData& d) { return d.number; }},
    };
    const auto text = texts.constFind(field);
    return text == texts.constEnd() ? QString() : (*text)(data);
}

Page waybillPage(const WaybillTemplate& waybill, const WaybillData& data, QStringList* warnings) {
    Page page;
    for (const QString& field : waybillFieldNames()) {
        if (waybill.isHidden(field)) {
            continue;
        }
        // value() gives a default FieldBox when the template has no entry for the field; the box
        // is shifted by the template's offset before use.
        const FieldBox box = waybill.fields.value(field);
        const QRectF rect = box.rect.translated(waybill.offsetMm);
        const QString text = waybillFieldText(field, data);
        // Empty text is skipped before the barcode check, so a waybill without a tracking number
        // gets no barcode.
        if (text.isEmpty()) {
            continue;
        }
        if (field == QLatin1String("code")) {
            page.items << BarcodeItem{rect, text, true, box.pointSize};
        } else {
            // A text taller than its box is printed smaller, down to the
            // smallest size, and then cut with "…", which the preview says.
            const FittedText fitted = fitText(
                text, box.pointSize, std::min(box.pointSize, kSmallestFieldPointSize), box.bold, rect.size());
            // A text that was cut reports the cut rather than the shrink, even when it was also
            // made smaller.
            if (warnings && (fitted.cut || fitted.shrunk)) {
                *warnings << QStringLiteral("订单 %1 的「%2」%3")
                                 .arg(data.orderId, waybillFieldCaption(field),
                                      fitted.cut ? QStringLiteral("放不下，已截断（…）")
                                                 : QStringLiteral("已缩小到 %1 磅").arg(fitted.pointSize));
            }
            page.items << TextItem{rect, fitted.text, fitted.pointSize, box.bold, alignment(box.align), true};
        }
    }
    return page;
}

Document waybillDocument(const WaybillTemplate& waybill, const QList<WaybillData>& waybills) {
    Document document;
    document.pageSizeMm = waybill.paperMm;
    // A single waybill's title names its order; more waybills, or none, give a count.
    document.title = waybills.size() == 1 ? QStringLiteral("快递单 ") + waybills.first().orderId
                                          : QStringLiteral("快递单 %1 张").arg(waybills.size());
    for (const WaybillData& data : waybills) {
        document.pages << waybillPage(waybill, data, &document.warnings);
    }
    return document;
}

}  // namespace quorvane::print
