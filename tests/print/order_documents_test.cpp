// The order documents built from a stored order and written as PDF: what
// they say and where, read back with pdftotext.
#include <QDateTime>
#include <QRegularExpression>

#include "barcode.h"
#include "db/order_repository.h"
#include "db/shipment_repository.h"
#include "document_renderer.h"
#include "order_documents.h"
#include "order_print_source.h"
#include "print_fixture.h"

namespace quorvane::testing {
namespace {

using print::Document;

// Fixture whose helpers load an order's print data, write a document as a PDF into the fixture's
// scratch folder and read its words back, so each test checks the printed text rather than only
// the document model.
class OrderDocumentsTest : public PrintTest {
  protected:
    // A failed load records a non-fatal failure with the loader's problem text and returns an
    // empty OrderPrintData, so the test keeps running and its later size checks fail.
    print::OrderPrintData load(const QString& id) {
        QString problem;
        const std::optional<print::OrderPrintData> data = print::loadOrderPrintData(db_, id, problem);
        EXPECT_TRUE(data.has_value()) << problem.toStdString();
        return data.value_or(print::OrderPrintData{});
    }
    // Checks that writePdf succeeds and that pdftotext reads as many pages as the document model
    // holds; each call within a test uses its own name, because a repeated name would overwrite
    // the earlier file.
    QList<PdfPage> pdf(const Document& document, const QString& name) {
        const QString path = pdfPath(name);
        EXPECT_TRUE(print::writePdf(document, path));
        const QList<PdfPage> pages = readPdf(path);
        EXPECT_EQ(pages.size(), document.pages.size());
        return pages;
    }
    // Removes every blank from the joined page texts, so that pieces pdftotext splits into
    // separate words, such as a label and its amount or a date and its time, compare as one
    // string; that is why expectations like "2024-03-0110:00:00" carry no blank.
    static QString squeezed(const QList<PdfPage>& pages) {
        QString all;
        for (const PdfPage& page : pages) {
            all += page.text();
        }
        return all.remove(QLatin1Char(' '));
    }
};

// Delivery note call shared by the note tests; its two column labels, company, date and clerk are
// expected in the printed text.
const print::DeliveryNoteCall kCall{QStringLiteral("尺码"), QStringLiteral("款色"),
                                    QStringLiteral("小熊服饰有限公司"), QStringLiteral("2024-03-01"),
                                    QStringLiteral("客服乙")};

TEST_F(OrderDocumentsTest, DeliveryNoteListsEveryLineWithTheLabelsOfTheCallAndTheOrderRulesTotal) {
    const QString order = insertOrder(db_, OrderSpec{});
    const QString product = insertProduct(db_, "P-100", "纯棉T恤", "上衣");
    const QString variant = insertVariant(db_, product, "白色");
    // This fixture's lineOf also fills the size and colour columns, which the grid prints next to
    // the name.
    const LineSpec catalogue = lineOf(product, variant, "", "XL", "", "59", "2", "118", "0");
    const LineSpec freeText = lineOf("0", "0", "手工香皂", "100g", "绿色", "12.5", "3", "37.5", "0");
    const LineSpec discounted = lineOf("0", "0", "羊毛围巾", "均码", "灰色", "80", "1", "80", "15.3");
    for (const LineSpec& line : {catalogue, freeText, discounted}) {
        insertLine(db_, order, line);
    }
    const print::OrderPrintData data = load(order);
    ASSERT_EQ(data.lines.size(), 3);
    const Document document = print::deliveryNote(data, kCall);
    EXPECT_EQ(document.pageSizeMm, QSizeF(210, 297));
    const QList<PdfPage> pages = pdf(document, "note");
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].text();
    for (const char* expected : {"发货单", "小熊服饰有限公司", "尺码", "款色", "上衣", "P-100", "纯棉T恤",
                                 "白色", "手工香皂", "羊毛围巾", "客服乙", "张三", "文三路1号"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    }
    // Line amounts: total less discount; the order total over all three.
    for (const char* amount : {"118.00", "37.50", "64.70", "15.30", "220.20"}) {
        EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount;
    }
    // The total computed straight from the loaded lines must match the figure printed under the
    // grid.
    EXPECT_EQ(print::orderTotalText(data.lines), "220.20");
    // Squeezed text is used because the label and the amount may come back as separate words.
    EXPECT_TRUE(squeezed(pages).contains(QStringLiteral("合计：￥220.20")));

    // The order id as a barcode at the top right, its text under the bars.
    EXPECT_FALSE(print::code128Bars(order).bars.isEmpty());
    // The barcode's text is the word equal to the order id whose left edge lies past the middle of
    // the 595-point A4 width and whose top is within 100 points of the page top; the loop keeps
    // the last such word.
    const PdfWord* barcodeText = nullptr;
    for (const PdfWord& word : pages[0].words) {
        if (word.text == order && word.box.left() > 595.0 / 2 && word.box.top() < 100) {
            barcodeText = &word;
        }
    }
    ASSERT_NE(barcodeText, nullptr) << pages[0].text().toStdString();
    const PdfWord* title = pages[0].find(QStringLiteral("发货单"));
    ASSERT_NE(title, nullptr);
    // Boxes are measured from the top-left, so the title's right edge must lie left of the barcode
    // text's left edge.
    EXPECT_LT(title->box.right(), barcodeText->box.left()) << "the title does not run into the barcode";

    // A5 keeps every line on the narrower sheet.
    const QList<PdfPage> a5 = pdf(print::deliveryNote(data, kCall, print::Paper::A5), "note-a5");
    // Only non-emptiness is asserted here; the pdf helper already checks that the A5 page count
    // matches the model.
    ASSERT_FALSE(a5.isEmpty());
    EXPECT_TRUE(squeezed(a5).contains(QStringLiteral("羊毛围巾")));
    EXPECT_TRUE(squeezed(a5).contains(QStringLiteral("合计：￥220.20")));
}

TEST_F(OrderDocumentsTest, ACatalogueLineWithoutAVariantIsPrintedAndTotalled) {
    const QString order = insertOrder(db_, OrderSpec{});
    // A product without colour variants: the line is stored with psid 0.
    const QString product = insertProduct(db_, "K-900", "金属钥匙扣", "配件");
    // This line's amount is its total of 30 less the discount of 3, giving 27.00; adding the
    // free-text line's 12.5 gives 39.50.
    insertLine(db_, order, lineOf(product, "0", "", "均码", "", "15", "2", "30", "3"));
    insertLine(db_, order, lineOf("0", "0", "手工香皂", "100g", "绿色", "12.5", "1", "12.5", "0"));
    const print::OrderPrintData data = load(order);
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_EQ(print::orderTotalText(data.lines), "39.50");
    const QString note = squeezed(pdf(print::deliveryNote(data, kCall), "plain_note"));
    for (const char* expected : {"K-900", "金属钥匙扣", "配件", "27.00", "39.50"}) {
        EXPECT_TRUE(note.contains(QString::fromUtf8(expected))) << expected << " in " << note.toStdString();
    }
    // A default SalesSlipCall leaves every call field empty; the slip must still print the line
    // and the total.
    const QString slip = squeezed(pdf(print::salesSlip(data, print::SalesSlipCall{}), "plain_slip"));
    for (const char* expected : {"金属钥匙扣", "39.50"}) {
        EXPECT_TRUE(slip.contains(QString::fromUtf8(expected))) << expected << " in " << slip.toStdString();
    }
}

// The 70 lines are meant to need a second page, which the ASSERT_GE below enforces; at 10 each
// with no discount they total 700.00.
TEST_F(OrderDocumentsTest, LongDeliveryNoteContinuesOnTheNextPageUnderARepeatedHeader) {
    const QString order = insertOrder(db_, OrderSpec{});
    for (int n = 1; n <= 70; ++n) {
        insertLine(db_, order,
                   lineOf("0", "0", QStringLiteral("商品%1号").arg(n), "M", "红", "10", "1", "10", "0"));
    }
    const QList<PdfPage> pages = pdf(print::deliveryNote(load(order), kCall), "long");
    ASSERT_GE(pages.size(), 2);
    const PdfPage& last = pages.last();
    const PdfWord* header = last.find(QStringLiteral("商品名称"));
    const PdfWord* lastLine = last.find(QStringLiteral("商品70号"));
    ASSERT_NE(header, nullptr) << last.text().toStdString();
    ASSERT_NE(lastLine, nullptr);
    // Tops grow downwards, so a smaller top means the repeated grid header sits above the last
    // line on the last page.
    EXPECT_LT(header->box.top(), lastLine->box.top());
    EXPECT_EQ(pages[0].find(QStringLiteral("商品70号")), nullptr);
    // The page number printed on the last page reads N/N, where N is the count of pages read back.
    EXPECT_TRUE(last.text().contains(QStringLiteral("%1/%1").arg(pages.size())));
    EXPECT_TRUE(last.text().contains(QStringLiteral("700.00")));
    // Every line printed exactly once over the pages.
    static const QRegularExpression lineName(QStringLiteral("^商品\\d+号$"));
    int printed = 0;
    for (const PdfPage& page : pages) {
        for (const PdfWord& word : page.words) {
            printed += lineName.match(word.text).hasMatch() ? 1 : 0;
        }
    }
    EXPECT_EQ(printed, 70);
}

TEST_F(OrderDocumentsTest, StatusSheetShowsTheTrimmedStatusTheDatesAndTheShipmentsWithTheirLinks) {
    OrderSpec spec;
    spec.tOrder = QStringLiteral("88001234");
    spec.user = QStringLiteral("买家小王");
    const QString order = insertOrder(db_, spec);
    insertLine(db_, order, lineOf("0", "0", "帆布包", "大", "蓝", "45", "1", "45", "0"));
    // The actor's name and address are what the history section prints for the status change
    // below.
    db_.setActor({QStringLiteral("客服丙"), QStringLiteral("10.0.0.8")});
    // Moves the order to status 5 with a confirmation time; the sheet prints that time as the
    // confirmation date and shows the change in its history.
    ASSERT_TRUE(db::OrderRepository(db_).setStatus(order, 5, QDateTime(QDate(2024, 3, 5), QTime(8, 30))));
    db::ShipmentRepository shipments(db_);
    db::ShipmentRow first;
    first.carrier = QStringLiteral("韵达快运");
    first.number = QStringLiteral("YD0001");
    first.freight = QStringLiteral("8");
    first.url = QStringLiteral("http://track.example.com/go.php?wen=YD0001");
    // The second shipment copies the first's freight and changes only the carrier, the number and
    // the link.
    db::ShipmentRow second = first;
    second.carrier = QStringLiteral("中通速递");
    second.number = QStringLiteral("ZT0002");
    second.url = QStringLiteral("http://zto.example.com/bill.aspx?id=ZT0002");
    ASSERT_TRUE(shipments.insert(order, "2024-03-02 09:00:00", first));
    ASSERT_TRUE(shipments.insert(order, "2024-03-03 10:15:00", second));

    const Document document = print::statusSheet(load(order));
    // The status text without the padding blanks of the order list.
    bool statusShown = false;
    // The model's text items are checked before any PDF is written because an exact match here
    // proves that the padding blanks were trimmed, which squeezed PDF text cannot show.
    for (const print::Item& item : document.pages[0].items) {
        if (const auto* text = std::get_if<print::TextItem>(&item)) {
            statusShown |= text->text == QStringLiteral("订单状态：已确认收款");
        }
    }
    EXPECT_TRUE(statusShown);
    const QString text = squeezed(pdf(document, "status"));
    // Only the first shipment's date is checked; "—" stands for a review date the order does not
    // have.
    for (const QString& expected : {QStringLiteral("订单状态"),
                                    QStringLiteral("已确认收款"),
                                    QStringLiteral("付款日期：2024-03-0110:00:00"),
                                    QStringLiteral("确认日期：2024-03-0508:30:00"),
                                    QStringLiteral("评价日期：—"),
                                    QStringLiteral("88001234"),
                                    QStringLiteral("买家小王"),
                                    QStringLiteral("2024-03-0209:00:00"),
                                    QStringLiteral("韵达快运"),
                                    QStringLiteral("YD0001"),
                                    QStringLiteral("中通速递"),
                                    QStringLiteral("ZT0002"),
                                    first.url,
                                    second.url,
                                    QStringLiteral("帆布包"),
                                    QStringLiteral("合计：￥45.00"),
                                    QStringLiteral("订单历史"),
                                    QStringLiteral("客服丙"),
                                    QStringLiteral("10.0.0.8"),
                                    QStringLiteral("修改状态：买家已付款→已确认收款")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }

    // A database without the history table prints the sheet without it.
    ASSERT_TRUE(db_.run(QStringLiteral("DROP TABLE `order_history`")).ok());
    // Loading must still succeed without the history table, as the load helper expects data; the
    // shipments print and the history heading does not.
    const QString older = squeezed(pdf(print::statusSheet(load(order)), "status_older"));
    EXPECT_TRUE(older.contains(QStringLiteral("韵达快运")));
    EXPECT_FALSE(older.contains(QStringLiteral("订单历史")));
}

TEST_F(OrderDocumentsTest, SalesSlipShowsTheCallsBuyerAndShopWithTheAfterSalesData) {
    const QString order = insertOrder(db_, OrderSpec{});
    insertLine(db_, order, lineOf("0", "0", "保温杯", "500ml", "黑", "39.9", "2", "79.8", "0"));
    const print::SalesSlipCall call{
        "小熊服饰有限公司", "李四",         "0571-88886666",         "13900001111", "北京市朝阳区建国路8号",
        "小熊旗舰店",       "400-800-1234", "www.xiaoxiong.example", "客服甲"};
    const Document document = print::salesSlip(load(order), call);
    // Width 210 and height 148 mm: the slip is half an A4 sheet, wider than tall.
    EXPECT_EQ(document.pageSizeMm, QSizeF(210, 148));
    const QString text = squeezed(pdf(document, "slip"));
    for (const char* expected :
         {"销售单", "小熊服饰有限公司", "李四", "0571-88886666", "13900001111", "北京市朝阳区建国路8号",
          "小熊旗舰店", "400-800-1234", "www.xiaoxiong.example", "保温杯", "合计：￥79.80"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    }
}

// Texts taller than a page: every part of them is printed, continued on the
// next pages, nothing cut.
TEST_F(OrderDocumentsTest, TextTallerThanAPageContinuesOnTheNextPages) {
    // A note of 32,700 characters made of numbered parts, and spec and colour
    // cells of 255 characters that end in a mark.
    QString note;
    // Each part is an 8-character marker with a four-digit, zero-padded number plus 40 filler
    // characters, 48 in all; after 681 parts the note holds 32,688 characters, so part 682 is
    // added and truncation keeps its whole marker and 4 of its filler, which makes parts 682.
    for (int part = 1; note.size() < 32700; ++part) {
        note += QStringLiteral("〔第%1段〕").arg(part, 4, 10, QLatin1Char('0')) +
                QString(40, QChar(0x8559));  // 蕙, found nowhere else
    }
    note.truncate(32700);
    const int parts = static_cast<int>(note.count(QStringLiteral("〔第")));
    // Only the marks at the cells' ends are checked, so they prove that the cells were not cut
    // off.
    const QString size = QString(250, QChar(0x9E66)) + QStringLiteral("规格末尾");
    const QString colour = QString(250, QChar(0x9E49)) + QStringLiteral("颜色末尾");
    const QString order = insertOrder(db_, OrderSpec{});
    // The note is written to the order row directly, binding the id as a number.
    ASSERT_TRUE(db_.run("update `order` set notes = ? where id = ?", {note, order.toLongLong()}).ok());
    insertLine(db_, order, lineOf("0", "0", "长裙", size, colour, "10", "1", "10", "0"));
    insertLine(db_, order, lineOf("0", "0", "帽子", "M", "红", "5", "1", "5", "0"));
    const print::OrderPrintData data = load(order);
    const print::SalesSlipCall slipCall{"小熊", "李四", "", "", "北京", "小熊店", "", "", "客服甲"};
    // The sales slip case is not checked for the note; all four cases are checked for the cell
    // ends, the second line and the total.
    const struct {
        const char* what;
        Document document;
        bool withNote;
    } cases[] = {
        {"delivery note A4", print::deliveryNote(data, kCall), true},
        {"delivery note A5", print::deliveryNote(data, kCall, print::Paper::A5), true},
        {"status sheet", print::statusSheet(data), true},
        {"sales slip A5", print::salesSlip(data, slipCall), false},
    };
    for (const auto& c : cases) {
        const QList<PdfPage> pages = pdf(c.document, QString::fromUtf8(c.what).replace(' ', '_'));
        // The pages read as one text: a part cut at a page's foot goes on at
        // the next page's top, past the page number.
        static const QRegularExpression pageNumber(QStringLiteral("第\\d+/\\d+页"));
        // After the page numbers are removed, a part split across a page foot joins up again with
        // its rest at the next page's top.
        const QString text = squeezed(pages).remove(pageNumber);
        for (const QString& mark : {QStringLiteral("规格末尾"), QStringLiteral("颜色末尾"),
                                    QStringLiteral("帽子"), QStringLiteral("合计：￥15.00")}) {
            EXPECT_TRUE(text.contains(mark)) << c.what << ": " << mark.toStdString();
        }
        if (c.withNote) {
            for (int part = 1; part <= parts; ++part) {
                const QString mark = QStringLiteral("〔第%1段〕").arg(part, 4, 10, QLatin1Char('0'));
                // An ASSERT ends the test at the first missing marker instead of reporting
                // hundreds of failures.
                ASSERT_TRUE(text.contains(mark)) << c.what << ": " << mark.toStdString() << " of " << parts;
            }
            // The filler character occurs nowhere else, so equal counts mean nothing was cut and
            // nothing was printed twice.
            EXPECT_EQ(text.count(QChar(0x8559)), note.count(QChar(0x8559)))
                << c.what << ": every character once";
        }
        // Building the document must have reported no warnings, such as text it could not fit.
        EXPECT_TRUE(c.document.warnings.isEmpty()) << c.what;
    }
}

// Lines an older desk stored with a price "abc" and a quantity -2: the
// documents count them as 0 (no "-2" pieces, no negative amount), print their
// texts with the mark and say under the total why.
TEST_F(OrderDocumentsTest, AmountsThatAreNoNumberPrintWithTheMarkAndTheNote) {
    const QString order = insertOrder(db_, OrderSpec{});
    insertLine(db_, order, lineOf("0", "0", "旧杯", "", "", "abc", "2", "0", "0"));
    insertLine(db_, order, lineOf("0", "0", "旧盘", "", "", "16", "-2", "-32", "0"));
    insertLine(db_, order, lineOf("0", "0", "新碗", "", "", "15", "2", "30", "abc"));
    const print::OrderPrintData data = load(order);
    // Only the last line counts: 15 × 2 = 30, and its discount "abc" counts as 0; the "abc" price
    // and the −2 quantity lines count as 0.00.
    EXPECT_EQ(print::orderTotalText(data.lines), "30.00");
    const print::SalesSlipCall call{"小熊", "李四", "", "139", "北京", "小熊旗舰店", "", "", "客服甲"};
    for (const auto& [name, document] :
         {std::pair{"note", print::deliveryNote(data, kCall)},
          std::pair{"slip", print::salesSlip(data, call)}, std::pair{"status", print::statusSheet(data)}}) {
        SCOPED_TRACE(name);
        const QString text = squeezed(pdf(document, QStringLiteral("wrong_") + name));
        for (const char* expected :
             {"abc*", "-2*", "0.00*", "共3款4件", "合计：￥30.00", "注：标*的金额有误，按0计算"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                << expected << " in " << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("共3款2件"))) << "no negative pieces";
    }
    // An order without such texts prints no note.
    const QString good = insertOrder(db_, OrderSpec{});
    // The same line with a discount of "0" has no text that fails to read as a number, so no note
    // is printed.
    insertLine(db_, good, lineOf("0", "0", "新碗", "", "", "15", "2", "30", "0"));
    EXPECT_FALSE(
        squeezed(pdf(print::deliveryNote(load(good), kCall), "good")).contains(QStringLiteral("金额有误")));
}

TEST_F(OrderDocumentsTest, AnOrderThatIsGoneIsReportedNotPrinted) {
    QString problem;
    // An id with no stored order yields no data, and the problem text names the id.
    EXPECT_FALSE(print::loadOrderPrintData(db_, "4242", problem).has_value());
    EXPECT_TRUE(problem.contains("4242"));
}

}  // namespace
}  // namespace quorvane::testing
