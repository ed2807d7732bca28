// The sales statistics on the test server: a small seeded shop with two
// classes, a product without class, variants with and without cost, orders on
// both edges of a month and outside it, a temporary order, free-text lines
// and discounts. Then the window driven offscreen, its exports read back, and
// the module's export.
#include <QAbstractItemModel>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLibrary>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "core/text/gbk_text.h"
#include "db/sales_statistics_repository.h"
#include "product_fixture.h"
#include "quorvane_modules.h"
#include "sales_statistics_window.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using core::products::GroupSales;
using core::products::ProductSales;
using core::products::SalesFigures;
using core::products::SalesGroupKind;
using core::products::SalesStatistics;
using product::SalesStatisticsWindow;

// A variant priced 100 with the given cost; an empty cost makes a variant without cost, whose sold
// pieces count as uncosted.
CatalogueVariant costed(const QString& colour, const QString& cost) {
    CatalogueVariant variant = variantOf(colour, "100");
    variant.cost = cost;
    return variant;
}

class SalesStatisticsTest : public ProductTest {
  protected:
    // Seeds a dress in 服装 with a costed red and an uncosted blue, a shoe in 鞋子 and a scarf without
    // class, then orders on and around March 2024.
    void SetUp() override {
        ProductTest::SetUp();
        addClass(QStringLiteral("服装"));
        addClass(QStringLiteral("鞋子"));
        dress_ =
            addProduct(productOf("C100", QStringLiteral("连衣裙"), QStringLiteral("服装"),
                                 {costed(QStringLiteral("红色"), "30"), costed(QStringLiteral("蓝色"), "")}));
        shoe_ = addProduct(productOf("S200", QStringLiteral("运动鞋"), QStringLiteral("鞋子"),
                                     {costed(QStringLiteral("白色"), "50")}));
        scarf_ =
            addProduct(productOf("N300", QStringLiteral("围巾"), {}, {costed(QStringLiteral("灰色"), "5")}));
        // Variant ids by product and colour, used as the lines' psid.
        const QString red = variant(dress_, QStringLiteral("红色"));
        const QString blue = variant(dress_, QStringLiteral("蓝色"));
        const QString white = variant(shoe_, QStringLiteral("白色"));
        const QString grey = variant(scarf_, QStringLiteral("灰色"));

        // The first second of the month: in.
        const QString first = order("2024-03-01 00:00:00", 1);
        // Red 2 for 200 with 20 off, blue 1 for 100, and a free-text line with its discount stored
        // as null.
        line(first, dress_, red, "2", "200", "20");
        line(first, dress_, blue, "1", "100", "0");
        freeLine(first, QStringLiteral("定制刻字"), "1", "15", "");
        // The last second of the month: in.
        const QString last = order("2024-03-31 23:59:59", 5);
        line(last, dress_, red, "1", "100", "0");
        line(last, shoe_, white, "3", "450", "50");
        // A temporary order in the month: left out.
        line(order("2024-03-15 12:00:00", 0), shoe_, white, "10", "1500", "0");
        // Just before and just after the month: left out.
        line(order("2024-02-29 23:59:59", 1), dress_, red, "5", "500", "0");
        line(order("2024-04-01 00:00:00", 3), scarf_, grey, "1", "10", "0");
        // Status 2 with a pay date inside March, so this order counts; its free-text lines add to
        // 定制刻字 from the first order and bring in 包装费.
        const QString cod = order("2024-03-10 09:30:00", 2);
        line(cod, scarf_, grey, "4", "40", "0");
        freeLine(cod, QStringLiteral("定制刻字"), "2", "30", "5");
        freeLine(cod, QStringLiteral("包装费"), "1", "3", "0");
    }

    // Id of the product's variant of that colour.
    QString variant(const QString& productId, const QString& colour) {
        return value("select id as v from product_s where pid = ? and color = ?", {productId, colour});
    }
    // Inserts an order with the given pay date and status through check_ and returns its id; here
    // status 0 is the temporary order that is left out.
    QString order(const QString& payDate, int status) {
        OrderSpec spec;
        spec.payDate = payDate;
        spec.status = status;
        return insertOrder(check_, spec);
    }
    // A line for a catalogue product and variant; an empty discount is stored as null rather than
    // as text.
    void line(const QString& orderId, const QString& pid, const QString& psid, const QString& amount,
              const QString& total, const QString& cheap) {
        LineSpec spec;
        spec.pid = pid;
        spec.psid = psid;
        spec.amount = amount;
        spec.total = total;
        spec.cheap = cheap;
        spec.nullCheap = cheap.isEmpty();
        insertLine(check_, orderId, spec);
    }
    // A line with a name and no product, a free-text line; the discount is handled as in line().
    void freeLine(const QString& orderId, const QString& name, const QString& amount, const QString& total,
                  const QString& cheap) {
        LineSpec spec;
        spec.name = name;
        spec.amount = amount;
        spec.total = total;
        spec.cheap = cheap;
        spec.nullCheap = cheap.isEmpty();
        insertLine(check_, orderId, spec);
    }

    // Reads the statistics for the whole days from..to; on failure it records the repository's
    // problem and returns empty statistics so the test goes on.
    SalesStatistics read(const QDate& from, const QDate& to) {
        db::SalesStatisticsRepository repository(db_);
        const auto statistics = repository.statistics(from, to);
        EXPECT_TRUE(statistics.has_value()) << repository.problem().toStdString();
        return statistics.value_or(SalesStatistics());
    }

    // Product ids set in SetUp.
    QString dress_, shoe_, scarf_;
};

// Compares one set of figures, money with EXPECT_DOUBLE_EQ and counts exactly, labelling any
// failure with what.
void expectFigures(const SalesFigures& f, int orders, long long quantity, double sales, double discount,
                   double cost, long long uncosted, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(f.orders, orders);
    EXPECT_EQ(f.quantity, quantity);
    EXPECT_DOUBLE_EQ(f.sales, sales);
    EXPECT_DOUBLE_EQ(f.discount, discount);
    EXPECT_DOUBLE_EQ(f.cost, cost);
    EXPECT_EQ(f.uncostedQuantity, uncosted);
}

// Finds the group of that kind and class name; the unclassified and free-text groups go by the
// empty default name. The pointer points into s, so s must outlive it; a missing group records a
// failure and yields null.
const GroupSales* groupOf(const SalesStatistics& s, SalesGroupKind kind, const QString& name = {}) {
    for (const GroupSales& g : s.groups) {
        if (g.kind == kind && g.className == name) {
            return &g;
        }
    }
    ADD_FAILURE() << "no group " << name.toStdString();
    return nullptr;
}

TEST_F(SalesStatisticsTest, AMonthPerVariantProductClassAndFreeText) {
    const SalesStatistics s = read(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Four groups: 服装, 鞋子, unclassified and free text.
    ASSERT_EQ(s.groups.size(), 4);

    const GroupSales* clothes = groupOf(s, SalesGroupKind::Class, QStringLiteral("服装"));
    ASSERT_TRUE(clothes);
    ASSERT_EQ(clothes->products.size(), 1);
    const ProductSales& dress = clothes->products[0];
    EXPECT_EQ(dress.sn, "C100");
    EXPECT_EQ(dress.name, QStringLiteral("连衣裙"));
    ASSERT_EQ(dress.variants.size(), 2);
    // Red: 2 in the first order and 1 in the last make 3 in two orders, 200 + 100 = 300 sales, 20
    // off and cost 3 x 30 = 90.
    expectFigures(dress.variants[0].figures, 2, 3, 300, 20, 90, 0, "红色: cost 30 each");
    EXPECT_EQ(dress.variants[1].colour, QStringLiteral("蓝色"));
    expectFigures(dress.variants[1].figures, 1, 1, 100, 0, 0, 1, "蓝色: no cost");
    // The product counts 2 orders, not 3, since the first order holds both colours and counts
    // once.
    expectFigures(dress.figures, 2, 4, 400, 20, 90, 1, "the dress: one order with both colours counts once");
    expectFigures(clothes->figures, 2, 4, 400, 20, 90, 1, "服装");

    const GroupSales* shoes = groupOf(s, SalesGroupKind::Class, QStringLiteral("鞋子"));
    ASSERT_TRUE(shoes);
    // 3 shoes for 450 with 50 off and cost 3 x 50 = 150; the temporary order's 10 shoes are not
    // counted.
    expectFigures(shoes->figures, 1, 3, 450, 50, 150, 0, "鞋子 without the temporary order");
    // Margin is sales less discount less cost: 450 - 50 - 150 = 250.
    EXPECT_DOUBLE_EQ(shoes->figures.margin(), 250);

    const GroupSales* unclassified = groupOf(s, SalesGroupKind::Unclassified);
    ASSERT_TRUE(unclassified);
    // Only the status 2 order's 4 scarves count, costing 4 x 5 = 20; the April scarf falls
    // outside.
    expectFigures(unclassified->figures, 1, 4, 40, 0, 20, 0, "the scarf without class");

    const GroupSales* freeText = groupOf(s, SalesGroupKind::FreeText);
    ASSERT_TRUE(freeText);
    ASSERT_EQ(freeText->products.size(), 2);
    EXPECT_EQ(freeText->products[0].name, QStringLiteral("包装费"));
    // Free text has no cost, so its whole quantity counts as uncosted.
    expectFigures(freeText->products[0].figures, 1, 1, 3, 0, 0, 1, "包装费");
    EXPECT_EQ(freeText->products[1].name, QStringLiteral("定制刻字"));
    // 1 + 2 = 3 sold for 15 + 30 = 45, with 5 off from the second order.
    expectFigures(freeText->products[1].figures, 2, 3, 45, 5, 0, 3, "定制刻字 summed over two orders");
    expectFigures(freeText->figures, 2, 4, 48, 5, 0, 4, "非目录商品");

    // Per order: quantities 4 + 4 + 7 = 15, sales 315 + 550 + 73 = 938, discounts 20 + 50 + 5 =
    // 75, costs 90 + 150 + 20 = 260, uncosted 1 blue + 4 free text = 5.
    expectFigures(s.total, 3, 15, 938, 75, 260, 5, "the month");
    // 938 - 75 - 260 = 603.
    EXPECT_DOUBLE_EQ(s.total.margin(), 603);
}

// Lines an older desk stored with a quantity -2 or a total "abc" count as 0
// (no cost of -60 and no profit of +60 from them) and are counted as wrong.
TEST_F(SalesStatisticsTest, WrongStoredAmountsCountAsZeroAndAreCounted) {
    const QString red = variant(dress_, QStringLiteral("红色"));
    const QString june = order("2024-06-10 10:00:00", 1);
    line(june, dress_, red, "-2", "-200", "0");
    line(june, dress_, red, "1", "abc", "");
    line(june, dress_, red, "1", "100", "10");
    const SalesStatistics s = read(QDate(2024, 6, 1), QDate(2024, 6, 30));
    // Quantity 2 and cost 2 x 30 = 60 take in the abc line's quantity of 1, while sales 100 and
    // discount 10 come only from the valid line; the -2 line adds nothing.
    expectFigures(s.total, 1, 2, 100, 10, 60, 0, "the wrong lines add nothing");
    EXPECT_EQ(s.wrongLines, 2);
    // The seeded March lines hold no wrong line.
    EXPECT_EQ(read(QDate(2024, 3, 1), QDate(2024, 3, 31)).wrongLines, 0);
}

TEST_F(SalesStatisticsTest, TheRangeCountsWholeDaysOfPayment) {
    const struct {
        QDate from;
        QDate to;
        int orders;
        long long quantity;
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 1), 1, 4},    // the first second of the day
        {QDate(2024, 3, 2), QDate(2024, 3, 31), 2, 11},  // the last second of the day
        {QDate(2024, 2, 29), QDate(2024, 2, 29), 1, 5},  // before the month
        {QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 1},   // after it
        {QDate(2024, 3, 15), QDate(2024, 3, 15), 0, 0},  // only the temporary order
        {QDate(2024, 2, 1), QDate(2024, 4, 30), 5, 21},  // everything but the temporary order
    };
    // Both ends are whole days, so a single day counts pay times from 00:00:00 through 23:59:59,
    // as the March edges show.
    for (const auto& c : cases) {
        const SalesStatistics s = read(c.from, c.to);
        EXPECT_EQ(s.total.orders, c.orders) << c.from.toString().toStdString();
        EXPECT_EQ(s.total.quantity, c.quantity) << c.from.toString().toStdString();
    }
    // A range holding only the temporary order yields no group at all.
    EXPECT_TRUE(read(QDate(2024, 3, 15), QDate(2024, 3, 15)).groups.isEmpty());
}

TEST_F(SalesStatisticsTest, ALineOfAProductWithoutVariantIsCountedWithoutCost) {
    const QString bare = addProduct(productOf("B1", QStringLiteral("赠品袋"), QStringLiteral("服装")));
    // psid "0" points at no variant; 2 pieces with a total of 0.
    line(order("2024-03-05 10:00:00", 1), bare, "0", "2", "0", "0");
    const SalesStatistics s = read(QDate(2024, 3, 5), QDate(2024, 3, 5));
    ASSERT_EQ(s.groups.size(), 1);
    ASSERT_EQ(s.groups[0].products.size(), 1);
    // Without a variant there is no cost, so both pieces count as uncosted.
    expectFigures(s.groups[0].products[0].figures, 1, 2, 0, 0, 0, 2, "赠品袋");
    EXPECT_EQ(s.groups[0].products[0].name, QStringLiteral("赠品袋"));
}

class SalesStatisticsWindowTest : public SalesStatisticsTest {
  protected:
    // Opens the window with 2024-04-10 as its day, so the date buttons give March and an April day
    // without sales; saves go to the temporary folder under the suggested name instead of a
    // dialog.
    SalesStatisticsWindow* open() {
        auto* window =
            new SalesStatisticsWindow(db_, prompts_, QStringLiteral("类别"), nullptr, QDate(2024, 4, 10));
        window->setSavePathAsker([this](const QString&, const QString&, const QString& suggested) {
            return folder_.filePath(suggested);
        });
        window->show();
        return window;
    }
    static void shoot(QWidget* window, const QString& name) {
        QDir().mkpath(QStringLiteral("/work/tmp/shots"));
        QApplication::processEvents();
        window->grab().save(QStringLiteral("/work/tmp/shots/stats_%1.png").arg(name));
    }
    // unzip -p writes the member's bytes to standard output, read back here; it waits up to 10 s.
    QByteArray unzipped(const QString& zip, const QString& member) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
        EXPECT_TRUE(unzip.waitForFinished(10000));
        EXPECT_EQ(unzip.exitCode(), 0) << member.toStdString();
        return unzip.readAllStandardOutput();
    }

    QTemporaryDir folder_;
};

// Values of the first bar set of the first series in the chart named 畅销图表, in drawing order; empty
// without a view, a series, a horizontal bar series or a bar set.
QList<qreal> bars(QWidget* window) {
    auto* view = window->findChild<QChartView*>(QStringLiteral("畅销图表"));
    if (!view || view->chart()->series().isEmpty()) {
        return {};
    }
    auto* series = qobject_cast<QHorizontalBarSeries*>(view->chart()->series().first());
    if (!series || series->barSets().isEmpty()) {
        return {};
    }
    QList<qreal> values;
    for (int i = 0; i < series->barSets().first()->count(); ++i) {
        values << series->barSets().first()->at(i);
    }
    return values;
}

TEST_F(SalesStatisticsWindowTest, LastMonthFillsTheTreeAndTheChart) {
    SalesStatisticsWindow* window = open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("产品统计 — 按类别汇总"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("上月按钮")), Qt::LeftButton);
    EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("开始日期框"))->date(), QDate(2024, 3, 1));
    EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("结束日期框"))->date(), QDate(2024, 3, 31));

    auto* tree = window->findChild<QTreeView*>(QStringLiteral("统计表格"));
    ASSERT_TRUE(tree);
    QAbstractItemModel* model = tree->model();
    const auto cell = [model](int row, int column, const QModelIndex& parent = {}) {
        return model->index(row, column, parent).data().toString();
    };
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("类别 / 产品 / 颜色"));
    // Four groups plus the total row.
    ASSERT_EQ(model->rowCount(), 5);
    QStringList groups;
    for (int r = 0; r < model->rowCount(); ++r) {
        groups << cell(r, 0);
    }
    EXPECT_EQ(groups, (QStringList{"服装", "鞋子", "未分类", "非目录商品", "合计"}));
    // Figure columns start with the order count at FirstFigureColumn, followed by quantity and
    // sales.
    const int quantity = SalesStatisticsWindow::FirstFigureColumn + 1;
    const int sales = SalesStatisticsWindow::FirstFigureColumn + 2;
    EXPECT_EQ(cell(4, quantity), "15");
    EXPECT_EQ(cell(4, sales), "938.00");
    const QModelIndex clothes = model->index(0, 0);
    ASSERT_EQ(model->rowCount(clothes), 1);
    const QModelIndex dress = model->index(0, 0, clothes);
    EXPECT_EQ(cell(0, SalesStatisticsWindow::CodeColumn, clothes), "C100");
    ASSERT_EQ(model->rowCount(dress), 2);
    EXPECT_EQ(cell(0, 0, dress), QStringLiteral("红色"));
    EXPECT_EQ(cell(0, quantity, dress), "3");

    // Sorted by sales, either way, the total stays at the bottom.
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        tree->sortByColumn(sales, order);
        EXPECT_EQ(cell(4, 0), QStringLiteral("合计"));
        // Group sales are 服装 400, 鞋子 450, 未分类 40 and 非目录商品 48, so 鞋子 is row 0 descending and row 3
        // ascending, just above the total.
        EXPECT_EQ(cell(order == Qt::DescendingOrder ? 0 : 3, 0), QStringLiteral("鞋子"));
    }
    tree->sortByColumn(quantity, Qt::DescendingOrder);

    // Five products sold: the best seller is drawn last (at the top).
    EXPECT_EQ(bars(window), (QList<qreal>{1, 3, 3, 4, 4}));
    shoot(window, "by_quantity");
    // Index 1 ranks by sales: 包装费 3, scarf 40, 定制刻字 45, dress 400, shoe 450.
    window->findChild<QComboBox*>(QStringLiteral("排行依据框"))->setCurrentIndex(1);
    EXPECT_EQ(bars(window), (QList<qreal>{3, 40, 45, 400, 450}));
    shoot(window, "by_sales");
    // The note reports March's 5 uncosted pieces.
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("统计说明"))
                    ->text()
                    .contains(QStringLiteral("5 件没有填写成本")));

    // Today is 2024-04-10, a day without sales.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("今天按钮")), Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 1) << "only the total on a day without sales";
    EXPECT_TRUE(bars(window).isEmpty());
    EXPECT_EQ(window->findChild<QChartView*>(QStringLiteral("畅销图表"))->chart()->title(),
              QStringLiteral("所选日期内没有销售"));
    shoot(window, "empty_day");
}

TEST_F(SalesStatisticsWindowTest, TheExportsWriteTheTable) {
    SalesStatisticsWindow* window = open();
    // Sets the range and the ranking measure directly rather than through the date boxes and the
    // combo.
    window->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    window->setMeasure(core::products::SalesMeasure::Sales);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("导出CSV按钮")), Qt::LeftButton);
    // The suggested name carries the range as yyyyMMdd dates, so the path asker puts the file
    // here.
    QFile csv(folder_.filePath(QStringLiteral("产品统计_20240301_20240331.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << prompts_.lastText().toStdString();
    const QByteArray bytes = csv.readAll();
    // The CSV starts with the UTF-8 byte order mark, stripped before the lines are split on CRLF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(),
              QStringLiteral("类别,编号,产品,颜色,订单数,数量,销售额,优惠,实收,成本,毛利,毛利率,无成本数量"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("服装,C100,连衣裙,红色,2,3,300.00,20.00,280.00,90.00,190.00,67.9%,0")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("非目录商品,,定制刻字,,2,3,45.00,5.00,40.00,0.00,40.00,100.0%,3")));
    // Total: net 863, margin 603, and 603 / 863 = 69.9%.
    EXPECT_TRUE(lines.contains(QStringLiteral("合计,,,,3,15,938.00,75.00,863.00,260.00,603.00,69.9%,5")));
    EXPECT_EQ(prompts_.lastText(), QStringLiteral("已导出到：") + csv.fileName());

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("导出Excel按钮")), Qt::LeftButton);
    const QString xlsx = folder_.filePath(QStringLiteral("产品统计_20240301_20240331.xlsx"));
    ASSERT_TRUE(QFile::exists(xlsx)) << prompts_.lastText().toStdString();
    // Text cells of an xlsx live in xl/sharedStrings.xml; C100 连衣裙 is the code and name joined in
    // one cell.
    const QString strings = QString::fromUtf8(unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    for (const QString& text : {QStringLiteral("连衣裙"), QStringLiteral("非目录商品"),
                                QStringLiteral("毛利率"), QStringLiteral("C100 连衣裙")}) {
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
    }
    // Sheet names are listed in xl/workbook.xml.
    const QString workbook = QString::fromUtf8(unzipped(xlsx, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("销售统计")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("畅销排行")));
    const QString table = QString::fromUtf8(unzipped(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(table.contains(QStringLiteral("<v>938</v>"))) << "the total sales as a number cell";
    EXPECT_TRUE(table.contains(QStringLiteral("<pane ySplit=\"1\""))) << "the header row frozen";
    // With the measure set to sales, the second sheet holds the best seller's 450.
    const QString best = QString::fromUtf8(unzipped(xlsx, QStringLiteral("xl/worksheets/sheet2.xml")));
    EXPECT_TRUE(best.contains(QStringLiteral("<v>450</v>"))) << "the best seller by sales";
    EXPECT_FALSE(unzipped(xlsx, QStringLiteral("xl/charts/chart1.xml")).isEmpty());

    // Clears earlier prompts so the last text can only come from this export.
    prompts_.clear();
    // A path in a folder that does not exist makes exportWorkbook return false with a write
    // failure message.
    EXPECT_FALSE(window->exportWorkbook(folder_.filePath(QStringLiteral("no/such/folder/x.xlsx"))));
    EXPECT_TRUE(prompts_.lastText().startsWith(QStringLiteral("写入文件失败")))
        << prompts_.lastText().toStdString();
}

TEST_F(SalesStatisticsWindowTest, TheModuleOpensTheStatisticsWithTheClassLabel) {
    QLibrary module(binDir() + QStringLiteral("/product.so"));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    auto* total = reinterpret_cast<decltype(&LoadProductTotal)>(module.resolve("LoadProductTotal"));
    ASSERT_TRUE(total);
    // The label 品类 goes in GBK-encoded, and the title below must carry it.
    const QByteArray label = core::text::toGbk(QStringLiteral("品类"));
    total(reinterpret_cast<QuorvaneConnection>(&db_), label.constData());
    QWidget* window = nullptr;
    // Finds the visible top-level window by its object name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QStringLiteral("产品统计窗口")) {
            window = w;
        }
    }
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("产品统计 — 按品类汇总"));
}

}  // namespace
}  // namespace quorvane::testing
