// The figures of one shop read four ways: the detail pane of the main window,
// the delivery note and the sales slip (their PDF text), and the sales
// statistics. Orders with every kind of line (free text, catalogue lines with
// and without colour variants, discounts, texts older desks stored that are no
// amount) must give the same amounts to the cent everywhere.
#include <QDate>

#include "../ui/orders/orders_area_fixture.h"
#include "core/orders/order_numbers.h"
#include "db/sales_statistics_repository.h"
#include "document_renderer.h"
#include "order_documents.h"
#include "order_print_source.h"
#include "pdf_text.h"

namespace quorvane::testing {
namespace {

LineSpec lineOf(const QString& pid, const QString& psid, const QString& name, const QString& price,
                const QString& amount, const QString& total, const QString& cheap) {
    LineSpec line;
    line.pid = pid;
    line.psid = psid;
    line.name = name;
    line.price = price;
    line.amount = amount;
    line.total = total;
    line.cheap = cheap;
    line.nullCheap = cheap.isEmpty();
    return line;
}

class FiguresAgreeTest : public OrdersAreaTest {
  protected:
    // The PDF text of a document without blanks.
    QString pdfText(const print::Document& document, const QString& name) {
        const QString path = folder_.filePath(name + ".pdf");
        EXPECT_TRUE(print::writePdf(document, path));
        QString all;
        for (const PdfPage& page : readPdf(path)) {
            all += page.text();
        }
        return all.remove(QLatin1Char(' '));
    }

    QTemporaryDir folder_;
};

TEST_F(FiguresAgreeTest, PaneDocumentsAndStatisticsAgreeToTheCent) {
    createArea();
    const QString dress = insertProduct(db_, "C100", "连衣裙", "服装");
    const QString red = insertVariant(db_, dress, "红色");
    ASSERT_TRUE(db_.run("update product_s set cost='30' where id=?", {red}).ok());
    // A product without colour variants: its lines store variant 0.
    const QString mug = insertProduct(db_, "M200", "马克杯", "");

    struct Seeded {
        QString id;
        QString due;     // the amount due of the order
        int pieces = 0;  // the pieces counted
        bool wrong = false;
    };
    QList<Seeded> orders;
    OrderSpec spec;
    spec.payDate = "2024-05-10 10:00:00";
    spec.status = 1;

    // Free text, a catalogue line with a variant and a discount, and one
    // without variants.
    Seeded plain{insertOrder(db_, spec), "215.70", 5};
    insertLine(db_, plain.id, lineOf("0", "0", "手工杯垫", "12.5", "2", "25", ""));
    insertLine(db_, plain.id, lineOf(dress, red, "", "59", "2", "118", "15.3"));
    insertLine(db_, plain.id, lineOf(mug, "0", "", "88", "1", "88", "0"));
    orders << plain;

    // Texts older desks stored: a price "abc", a quantity -2 with its total
    // -32, a discount "abc", and a catalogue line with cents.
    Seeded older{insertOrder(db_, spec), "89.96", 8, true};
    insertLine(db_, older.id, lineOf("0", "0", "旧杯", "abc", "2", "0", "0"));
    insertLine(db_, older.id, lineOf("0", "0", "旧盘", "16", "-2", "-32", "0"));
    insertLine(db_, older.id, lineOf("0", "0", "旧碗", "10", "3", "30", "abc"));
    insertLine(db_, older.id, lineOf(dress, red, "", "19.99", "3", "59.97", "0.01"));
    orders << older;

    // A discount larger than its line counts as 0.
    Seeded tooMuch{insertOrder(db_, spec), "8.00", 2, true};
    insertLine(db_, tooMuch.id, lineOf("0", "0", "赠品", "4", "2", "8", "10"));
    orders << tooMuch;

    const print::SalesSlipCall slipCall{"小熊", "李四", "", "139", "北京", "小熊旗舰店", "", "", "客服甲"};
    const print::DeliveryNoteCall noteCall{"尺码", "颜色", "小熊", "2024-05-10", "客服甲"};
    double paneSum = 0;
    long long pieces = 0;
    int wrongOrders = 0;
    for (const Seeded& order : orders) {
        SCOPED_TRACE(order.id.toStdString());
        // The pane: every line shown, the total in the status bar.
        area().detail().fill(order.id);
        EXPECT_EQ(area().detail().model().lineIds().size(),
                  scalar(db_, "select count(*) as v from order_product where oid=?", {order.id}).toInt())
            << "every stored line is shown";
        EXPECT_EQ(area().detail().totalText(), order.due);
        EXPECT_EQ(messages_.last().contains(QStringLiteral("金额有误")), order.wrong);
        paneSum += area().detail().totalText().toDouble();
        pieces += order.pieces;
        wrongOrders += order.wrong ? 1 : 0;

        // The documents: the same lines, the same total and pieces.
        QString problem;
        const std::optional<print::OrderPrintData> data = print::loadOrderPrintData(db_, order.id, problem);
        ASSERT_TRUE(data.has_value()) << problem.toStdString();
        EXPECT_EQ(data->lines.size(), area().detail().model().lineIds().size());
        const QString count = QStringLiteral("共%1款%2件").arg(data->lines.size()).arg(order.pieces);
        const QString total = QStringLiteral("合计：￥") + area().detail().totalText();
        for (const auto& [name, document] :
             {std::pair{QStringLiteral("note"), print::deliveryNote(*data, noteCall)},
              std::pair{QStringLiteral("slip"), print::salesSlip(*data, slipCall)}}) {
            const QString text = pdfText(document, name + order.id);
            EXPECT_TRUE(text.contains(count)) << name.toStdString() << ": " << text.toStdString();
            EXPECT_TRUE(text.contains(total)) << name.toStdString() << ": " << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("金额有误")), order.wrong) << name.toStdString();
            // Each line's amount due as the pane shows it.
            for (int row = 0; row < data->lines.size(); ++row) {
                const QString due = area().detail().model().cellText(row, 9).mid(1);
                EXPECT_TRUE(text.contains(due))
                    << name.toStdString() << " line " << row << " " << due.toStdString();
            }
        }
    }

    // The statistics of the day: what the buyers paid is the panes' sum.
    db::SalesStatisticsRepository repository(db_);
    const auto statistics = repository.statistics(QDate(2024, 5, 10), QDate(2024, 5, 10));
    ASSERT_TRUE(statistics.has_value()) << repository.problem().toStdString();
    EXPECT_EQ(statistics->total.orders, 3);
    EXPECT_EQ(core::orders::moneyText(statistics->total.netSales()), core::orders::moneyText(paneSum));
    EXPECT_EQ(core::orders::moneyText(statistics->total.netSales()), "313.66");
    EXPECT_EQ(statistics->total.quantity, pieces);
    EXPECT_EQ(statistics->wrongLines, 4);
    EXPECT_GT(wrongOrders, 0);
    // The catalogue lines' cost: 2 + 3 red dresses at 30; the mug has none.
    EXPECT_DOUBLE_EQ(statistics->total.cost, 150);
}

}  // namespace
}  // namespace quorvane::testing
