/*
 * Builds the delivery note, sales slip and status sheet for an order. Each builder makes an empty
 * Document at the paper's size and wraps it in a PageFlow with margins chosen by paper. It then
 * appends sections in reading order through addHead, addFields, addLineTable or addTable, and
 * addTotal; each of these reads the flow's y and moves it down. numberPages runs last, once every
 * page exists. Line amounts all go through core::orders::lineAmounts, so the table rows, the total
 * line and orderTotalText agree.
 */
#include "order_documents.h"

#include <algorithm>
#include <utility>

#include "core/orders/amounts.h"
#include "core/orders/order_entry.h"
#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"
#include "document_layout.h"

namespace quorvane::print {
namespace {

using Field = std::pair<QString, QString>;

// The barcode box at the top right of the head.
constexpr double kBarcodeWidthMm = 46;
constexpr double kBarcodeHeightMm = 14;

// Any paper but A4 is small and gets smaller fonts and margins.
bool small(Paper paper) {
    return paper != Paper::A4;
}

// An invalid time gives an empty string; statusSheet shows that as a dash through orNone.
QString dateTimeText(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// The head of every order document: the company (or the document's title)
// centred, the title under it, and the order id as a barcode at the right.
void addHead(PageFlow& flow, const QString& company, const QString& title, const QString& orderId,
             Paper paper) {
    // The title is drawn two points below this size, under the company.
    const double titleSize = small(paper) ? 14 : 16;
    const double top = flow.y();
    // The titles are centred over the room left of the barcode.
    const double side = orderId.isEmpty() ? 0 : kBarcodeWidthMm + 2;
    // On A4 the text is inset by the barcode's room on both sides, so it stays centred on the
    // page; on small paper it only gives up the right side.
    const double textLeft = flow.left() + (small(paper) ? 0 : side);
    // Example: a 186 mm flow with an order id has side 48, so on A4 the text starts 48 mm in and
    // is 90 mm wide; on small paper it is the flow width less 48 mm.
    const double textWidth = flow.width() - side - (small(paper) ? 0 : side);
    double y = top;
    // Only the company wraps; the title is measured with wrapping but drawn unwrapped.
    if (!company.isEmpty()) {
        const double height = textHeightMm(company, titleSize, true, textWidth);
        flow.page().items.append(TextItem{QRectF(textLeft, y, textWidth, height), company, titleSize, true,
                                          Qt::AlignHCenter | Qt::AlignTop, true});
        y += height + 1;
    }
    const double height = textHeightMm(title, titleSize - 2, true, textWidth);
    flow.page().items.append(TextItem{QRectF(textLeft, y, textWidth, height), title, titleSize - 2, true,
                                      Qt::AlignHCenter | Qt::AlignTop, false});
    y += height;
    // The barcode sits level with the top of the head, not the title.
    if (!orderId.isEmpty()) {
        flow.page().items.append(
            BarcodeItem{QRectF(flow.right() - kBarcodeWidthMm, top, kBarcodeWidthMm, kBarcodeHeightMm),
                        orderId, true, 8});
    }
    // The flow moves below the taller of the text and the barcode, plus 3 mm: for example, 12 mm
    // of text beside the 14 mm barcode moves it 17 mm.
    flow.moveDown(std::max(y - top, orderId.isEmpty() ? 0.0 : kBarcodeHeightMm) + 3);
    flow.addRule(0.4);
    flow.moveDown(2);
}

// "label：value" cells, `columns` to a row; a row is as high as its tallest cell.
// A field alone in its row (an address, the notes) that is longer than a
// page continues on the next page.
void addFields(PageFlow& flow, const QList<Field>& fields, int columns, double pointSize) {
    // columns must not be zero; each cell is 2 mm narrower than its share to leave a gap.
    const double cellWidth = flow.width() / columns;
    // A single column goes through addText, so a long address or note continues across pages;
    // cells in a multi-column row are kept whole.
    if (columns == 1) {
        for (const Field& field : fields) {
            flow.addText(field.first + QStringLiteral("：") + field.second, pointSize, false,
                         Qt::AlignLeft | Qt::AlignTop, cellWidth - 2);
            flow.moveDown(1);
        }
        return;
    }
    // The last row may be short: seven fields in three columns give rows of three, three and one.
    for (int start = 0; start < fields.size(); start += columns) {
        double height = 0;
        QList<TextItem> row;
        for (int c = 0; c < columns && start + c < fields.size(); ++c) {
            const Field& field = fields[start + c];
            const QString text = field.first + QStringLiteral("：") + field.second;
            const double cellHeight = textHeightMm(text, pointSize, false, cellWidth - 2);
            // The top is left at 0 until the row's height is known, since that height decides
            // whether the row moves to a new page.
            row << TextItem{QRectF(flow.left() + c * cellWidth, 0, cellWidth - 2, cellHeight),
                            text,
                            pointSize,
                            false,
                            Qt::AlignLeft | Qt::AlignTop,
                            true};
            height = std::max(height, cellHeight);
        }
        // ensureRoom may start a page, so page() and y() are read only after it.
        flow.ensureRoom(height);
        for (TextItem& item : row) {
            item.box.moveTop(flow.y());
            flow.page().items.append(item);
        }
        flow.moveDown(height + 1);
    }
}

// The columns scaled to the flow's width, in proportion to their given widths.
QList<TableColumn> fitted(QList<TableColumn> columns, double width) {
    // Example: the line table's widths sum to 179, so at 186 mm each scales by 186/179; a 12 mm
    // column becomes about 12.47 mm.
    double sum = 0;
    for (const TableColumn& column : columns) {
        sum += column.widthMm;
    }
    for (TableColumn& column : columns) {
        column.widthMm = column.widthMm * width / sum;
    }
    return columns;
}

// Alignments of the table's amount and number columns.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The four texts of the line, unparsed, go to the order amount rule.
core::orders::LineAmounts amountsOf(const PrintLine& line) {
    return core::orders::lineAmounts({line.price, line.amount, line.total, line.cheap});
}

// Adds every line's amounts, including lines flagged wrong, which the sums count in wrongLines.
core::orders::OrderAmounts sumsOf(const QList<PrintLine>& lines) {
    core::orders::OrderAmounts sums;
    for (const PrintLine& line : lines) {
        sums.add(amountsOf(line));
    }
    return sums;
}

// The lines with number, code, name, the three labelled columns, price,
// quantity, discount and amount due.
void addLineTable(PageFlow& flow, const OrderPrintData& order, const QString& sizeLabel,
                  const QString& colourLabel, double pointSize) {
    // The class, size and colour titles come from labels, so they change with the order or call.
    const QList<TableColumn> columns = fitted({{QStringLiteral("序号"), 12, kCentre},
                                               {QStringLiteral("商品编号"), 20},
                                               {QStringLiteral("商品名称"), 39},
                                               {order.classLabel, 18},
                                               {sizeLabel, 18},
                                               {colourLabel, 16},
                                               {QStringLiteral("单价"), 15, kRight},
                                               {QStringLiteral("数量"), 11, kRight},
                                               {QStringLiteral("优惠"), 14, kRight},
                                               {QStringLiteral("金额"), 16, kRight}},
                                              flow.width());
    QList<QStringList> rows;
    int number = 0;
    // Rows are numbered from 1.
    for (const PrintLine& line : order.lines) {
        // Every amount through the order rule; a text that is no valid amount
        // prints with the mark that the note under the total explains.
        const core::orders::LineAmounts amounts = amountsOf(line);
        QString due = core::orders::moneyText(amounts.due);
        // The mark matches the note that addTotal prints when any line is wrong.
        if (amounts.total.wrong) {
            due += QString::fromUtf8(core::orders::kWrongMark);
        }
        // The quantity shows the raw text unless it is flagged wrong; price and discount always go
        // through shownMoney.
        rows << QStringList{
            QString::number(++number),
            line.sn,
            line.name,
            line.productClass,
            line.size,
            line.colour,
            core::orders::shownMoney(line.price, amounts.price),
            amounts.quantity.wrong ? core::orders::shownQuantity(line.amount, amounts.quantity) : line.amount,
            core::orders::shownMoney(line.cheap, amounts.discount),
            due};
    }
    flow.addTable(columns, rows, pointSize);
}

void addTotal(PageFlow& flow, const OrderPrintData& order, double pointSize) {
    // Lines, pieces and due come from the same sums as orderTotalText, so this total equals what
    // that function returns.
    const core::orders::OrderAmounts sums = sumsOf(order.lines);
    flow.moveDown(2);
    flow.addText(
        QStringLiteral("共 %1 款 %2 件    合计：￥%3").arg(sums.lines).arg(sums.pieces).arg(sums.dueText()),
        pointSize + 1, true, Qt::AlignRight | Qt::AlignTop);
    // The note appears only when at least one line carries the wrong mark.
    if (sums.wrongLines > 0) {
        flow.addText(QStringLiteral("注：") + core::orders::wrongAmountNote(), pointSize, false,
                     Qt::AlignRight | Qt::AlignTop);
    }
    flow.moveDown(2);
}

// Only title and page size are set here; pages come from the flow built on this document.
Document newDocument(const QString& title, Paper paper) {
    Document document;
    document.title = title;
    document.pageSizeMm = paperSizeMm(paper);
    return document;
}

PageFlow::Margins margins(Paper paper) {
    // Small paper uses margins of 10/10/10/12 mm; A4 keeps the Margins defaults of 12/12/12/14.
    return small(paper) ? PageFlow::Margins{10, 10, 10, 12} : PageFlow::Margins{};
}

// The delivery address with its postcode after it, when there is one.
QString addressWithPostcode(const OrderPrintData& order) {
    // With an empty zip the address stands alone.
    return order.address + (order.zip.isEmpty() ? QString() : QStringLiteral("  邮编：") + order.zip);
}

// Empty text shows as a dash so the cell is not left blank.
QString orNone(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

QString orderTotalText(const QList<PrintLine>& lines) {
    // Summed as the order windows and the detail pane sum.
    return sumsOf(lines).dueText();
}

// Where the call gives a non-empty value it replaces the order's: pay date, service, and the size
// and colour labels. Body text is 8.5 pt on small paper and 10 pt on A4; the table is one point
// smaller.
Document deliveryNote(const OrderPrintData& order, const DeliveryNoteCall& call, Paper paper) {
    const QString title = QStringLiteral("发货单");
    Document document = newDocument(title + QLatin1Char(' ') + order.id, paper);
    PageFlow flow(document, margins(paper));
    const double size = small(paper) ? 8.5 : 10;
    addHead(flow, call.company, title, order.id, paper);
    // A pay date given by the call is printed verbatim; otherwise the order's time is formatted.
    const QString payDate = call.payDate.isEmpty() ? dateTimeText(order.payDate) : call.payDate;
    addFields(flow,
              {{QStringLiteral("订单编号"), order.id},
               {QStringLiteral("付款日期"), payDate},
               {QStringLiteral("客服"), call.service.isEmpty() ? order.service : call.service},
               {QStringLiteral("收货人"), order.name},
               {QStringLiteral("电话"), order.tel},
               {QStringLiteral("手机"), order.mobile}},
              3, size);
    addFields(flow, {{QStringLiteral("收货地址"), addressWithPostcode(order)}}, 1, size);
    flow.moveDown(2);
    addLineTable(flow, order, call.sizeLabel.isEmpty() ? order.sizeLabel : call.sizeLabel,
                 call.colourLabel.isEmpty() ? order.colourLabel : call.colourLabel, size - 1);
    addTotal(flow, order, size);
    // The notes row appears only when there are notes.
    if (!order.notes.isEmpty()) {
        addFields(flow, {{QStringLiteral("备注"), order.notes}}, 1, size);
    }
    flow.moveDown(6);
    // Empty values leave just "label：" with room to sign, two to a row, 6 mm below the total.
    addFields(flow, {{QStringLiteral("发货人签字"), QString()}, {QStringLiteral("收货人签字"), QString()}}, 2,
              size);
    flow.numberPages();
    return document;
}

// Customer, shop and address come from the call rather than the order; the column labels and the
// lines come from the order.
Document salesSlip(const OrderPrintData& order, const SalesSlipCall& call, Paper paper) {
    const QString title = QStringLiteral("销售单");
    Document document = newDocument(title + QLatin1Char(' ') + order.id, paper);
    PageFlow flow(document, margins(paper));
    const double size = small(paper) ? 8.5 : 10;
    addHead(flow, call.company, title, order.id, paper);
    addFields(flow,
              {{QStringLiteral("订单编号"), order.id},
               {QStringLiteral("日期"), dateTimeText(order.payDate)},
               {QStringLiteral("所属网店"), call.shop},
               {QStringLiteral("客户"), call.name},
               {QStringLiteral("联系电话"), call.tel},
               {QStringLiteral("手机号码"), call.mobile}},
              3, size);
    addFields(flow, {{QStringLiteral("收货地址"), call.address}}, 1, size);
    flow.moveDown(2);
    addLineTable(flow, order, order.sizeLabel, order.colourLabel, size - 1);
    addTotal(flow, order, size);
    // A rule separates the order from the after-sales details and the company name at the foot.
    flow.addRule(0.3);
    flow.moveDown(2);
    addFields(flow,
              {{QStringLiteral("售后电话"), call.afterSalesPhone},
               {QStringLiteral("网址"), call.website},
               {QStringLiteral("客服"), call.service}},
              3, size);
    flow.addText(call.company, size, false, Qt::AlignRight | Qt::AlignTop);
    flow.numberPages();
    return document;
}

// No company is passed, so the head shows only the title and barcode.
Document statusSheet(const OrderPrintData& order, Paper paper) {
    const QString title = QStringLiteral("订单状态");
    Document document = newDocument(title + QLatin1Char(' ') + order.id, paper);
    PageFlow flow(document, margins(paper));
    const double size = small(paper) ? 8.5 : 10;
    // Dates in the fields go through orNone, so an unset date shows as a dash.
    addHead(flow, QString(), title, order.id, paper);
    addFields(flow,
              {{QStringLiteral("订单编号"), order.id},
               {QStringLiteral("订单状态"), core::orders::trimmedStatusText(order.status)},
               {QStringLiteral("客服"), order.service},
               {QStringLiteral("所属网店"), order.account},
               {QStringLiteral("买家帐号"), order.user},
               {QStringLiteral("交易号"), order.tOrder},
               {QStringLiteral("付款日期"), orNone(dateTimeText(order.payDate))},
               {QStringLiteral("确认日期"), orNone(dateTimeText(order.confirmDate))},
               {QStringLiteral("评价日期"), orNone(dateTimeText(order.rateDate))},
               {QStringLiteral("收货人"), order.name},
               {QStringLiteral("电话"), order.tel},
               {QStringLiteral("手机"), order.mobile}},
              3, size);
    addFields(flow, {{QStringLiteral("收货地址"), addressWithPostcode(order)}}, 1, size);
    if (!order.notes.isEmpty()) {
        addFields(flow, {{QStringLiteral("备注"), order.notes}}, 1, size);
    }
    flow.moveDown(3);
    flow.addText(QStringLiteral("发货记录"), size + 1, true);
    flow.moveDown(1);
    // Without shipments a line of text stands in place of the table.
    if (order.shipments.isEmpty()) {
        flow.addText(QStringLiteral("尚无发货记录"), size);
    } else {
        const QList<TableColumn> columns = fitted({{QStringLiteral("发货日期"), 34},
                                                   {QStringLiteral("物流公司"), 26},
                                                   {QStringLiteral("物流单号"), 30},
                                                   {QStringLiteral("运费"), 14, kRight},
                                                   {QStringLiteral("查询网址"), 82}},
                                                  flow.width());
        QList<QStringList> rows;
        // Shipment dates are not passed through orNone, so an invalid date leaves its cell empty.
        for (const PrintShipment& shipment : order.shipments) {
            rows << QStringList{dateTimeText(shipment.date), shipment.carrier, shipment.number,
                                core::orders::moneyCellText(shipment.freight), shipment.url};
        }
        flow.addTable(columns, rows, size - 1);
    }
    flow.moveDown(4);
    flow.addText(QStringLiteral("订单商品"), size + 1, true);
    flow.moveDown(1);
    addLineTable(flow, order, order.sizeLabel, order.colourLabel, size - 1);
    addTotal(flow, order, size);
    // The history section, heading included, appears only when there is history.
    if (!order.history.isEmpty()) {
        flow.moveDown(4);
        flow.addText(QStringLiteral("订单历史"), size + 1, true);
        flow.moveDown(1);
        const QList<TableColumn> columns = fitted({{QStringLiteral("时间"), 34},
                                                   {QStringLiteral("操作员"), 22},
                                                   {QStringLiteral("桌面"), 28},
                                                   {QStringLiteral("变更内容"), 102}},
                                                  flow.width());
        QList<QStringList> rows;
        for (const PrintHistoryEntry& entry : order.history) {
            rows << QStringList{entry.time, entry.operatorName, entry.desk, entry.change};
        }
        flow.addTable(columns, rows, size - 1);
    }
    // Numbering runs after the last section, so m counts every page.
    flow.numberPages();
    return document;
}

}  // namespace quorvane::print
