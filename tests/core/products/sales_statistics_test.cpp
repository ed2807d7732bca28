// The rules of the sales statistics: sums up the tree with the distinct
// orders as the database counts them, margin and rate, the best sellers,
// the quick ranges, the table rows and the CSV file.
#include <gtest/gtest.h>

#include "core/products/sales_statistics.h"
#include "support/qt_printers.h"

namespace quorvane::core::products {
namespace {

// Builds one set of figures; the uncosted quantity defaults to 0 for rows whose cost is fully
// known.
SalesFigures figures(int orders, long long quantity, double sales, double discount, double cost,
                     long long uncosted = 0) {
    SalesFigures f;
    f.orders = orders;
    f.quantity = quantity;
    f.sales = sales;
    f.discount = discount;
    f.cost = cost;
    f.uncostedQuantity = uncosted;
    return f;
}

VariantSalesRow variant(SalesGroupKind kind, const QString& className, const QString& product,
                        const QString& sn, const QString& name, const QString& variantKey,
                        const QString& colour, const SalesFigures& f) {
    // Fills the row in field order: kind, class name, product, code, name, variant key, colour,
    // figures.
    return {kind, className, product, sn, name, variantKey, colour, f};
}

// Two variants of a dress (one without cost), a scarf without class, and a
// free-text line; the counts as the database gives them.
SalesStatistics sample() {
    // The order counts on these rows are per variant. The two dress variants say 2 and 1, yet
    // together they appear in only two distinct orders.
    const std::vector<VariantSalesRow> rows = {
        variant(SalesGroupKind::FreeText, {}, "定制刻字", {}, "定制刻字", {}, {}, figures(2, 3, 45, 5, 0, 3)),
        variant(SalesGroupKind::Class, "服装", "1", "C100", "连衣裙", "11", "红色",
                figures(2, 3, 300, 20, 90)),
        variant(SalesGroupKind::Class, "服装", "1", "C100", "连衣裙", "12", "蓝色",
                figures(1, 1, 100, 0, 0, 1)),
        variant(SalesGroupKind::Unclassified, {}, "3", "N300", "围巾", "31", "灰色",
                figures(1, 4, 40, 0, 20)),
    };
    // Distinct order counts as the database would give them. Each entry has an empty product and
    // the flag set for the group level, or a product and the flag cleared for the product level.
    // Free text uses its line text as the product.
    DistinctOrders orders;
    orders.counts = {
        {SalesGroupKind::Class, "服装", {}, 2, true},    {SalesGroupKind::Class, "服装", "1", 2, false},
        {SalesGroupKind::Unclassified, {}, {}, 1, true}, {SalesGroupKind::Unclassified, {}, "3", 1, false},
        {SalesGroupKind::FreeText, {}, {}, 2, true},     {SalesGroupKind::FreeText, {}, "定制刻字", 2, false},
    };
    // The overall distinct count is 3, not the 2 + 1 + 2 = 5 the groups add up to, because an
    // order can span groups.
    orders.total = 3;
    return assembleStatistics(rows, orders);
}

TEST(SalesStatisticsRules, SumsUpTheTreeAndTakesTheDistinctOrders) {
    const SalesStatistics s = sample();
    // Groups come out as class groups first, then unclassified, then free text. groupCaption gives
    // the class name, or a fixed caption for the other two kinds.
    ASSERT_EQ(s.groups.size(), 3);
    EXPECT_EQ(groupCaption(s.groups[0].kind, s.groups[0].className), "服装");
    EXPECT_EQ(groupCaption(s.groups[1].kind, s.groups[1].className), "未分类");
    EXPECT_EQ(groupCaption(s.groups[2].kind, s.groups[2].className), "非目录商品");

    const ProductSales& dress = s.groups[0].products.at(0);
    // 2 is the distinct product count from the database, not the sum 2 + 1 of the variant rows.
    EXPECT_EQ(dress.figures.orders, 2) << "one order with both colours counts once";
    // Quantity, sales, discount, cost and uncosted quantity are plain sums over the variants: 3 +
    // 1 = 4, 300 + 100 = 400, 20 + 0, 90 + 0 and 0 + 1. Margin is sales minus discount minus cost,
    // 400 − 20 − 90 = 290.
    EXPECT_EQ(dress.figures.quantity, 4);
    EXPECT_DOUBLE_EQ(dress.figures.sales, 400);
    EXPECT_DOUBLE_EQ(dress.figures.discount, 20);
    EXPECT_DOUBLE_EQ(dress.figures.cost, 90);
    EXPECT_EQ(dress.figures.uncostedQuantity, 1);
    EXPECT_DOUBLE_EQ(dress.figures.margin(), 290);
    ASSERT_EQ(dress.variants.size(), 2);
    EXPECT_EQ(dress.variants[0].colour, "红色");

    // Totals: orders come from orders.total (3). Quantity is 3+3+1+4 = 11, sales 45+300+100+40 =
    // 485, discount 25, cost 110, uncosted 3+1 = 4. Margin is 485 − 25 − 110 = 350 and the rate is
    // margin over net sales, 350 / (485 − 25).
    EXPECT_EQ(s.total.orders, 3);
    EXPECT_EQ(s.total.quantity, 11);
    EXPECT_DOUBLE_EQ(s.total.sales, 485);
    EXPECT_DOUBLE_EQ(s.total.discount, 25);
    EXPECT_DOUBLE_EQ(s.total.cost, 110);
    EXPECT_EQ(s.total.uncostedQuantity, 4);
    EXPECT_DOUBLE_EQ(s.total.margin(), 350);
    EXPECT_NEAR(*s.total.marginRate(), 350.0 / 460.0, 1e-12);
    EXPECT_FALSE(SalesFigures().marginRate().has_value()) << "no rate without net sales";
}

TEST(SalesStatisticsRules, BestSellersByQuantityOrSales) {
    const SalesStatistics s = sample();
    // Products are ranked by the chosen measure across all groups. A product's name is its code
    // and name joined by a space. The dress and the scarf tie at 4 and fall back to name order.
    // The optional third argument caps the list, so by sales the scarf's 40 drops behind 400 and
    // 45.
    const auto byQuantity = bestSellers(s, SalesMeasure::Quantity);
    ASSERT_EQ(byQuantity.size(), 3);
    EXPECT_EQ(byQuantity[0].name, "C100 连衣裙");  // 4, tied with the scarf; by name
    EXPECT_EQ(byQuantity[1].name, "N300 围巾");
    EXPECT_EQ(byQuantity[2].name, "定制刻字");  // free text: no code
    const auto bySales = bestSellers(s, SalesMeasure::Sales, 2);
    ASSERT_EQ(bySales.size(), 2);
    EXPECT_EQ(bySales[0].name, "C100 连衣裙");
    EXPECT_DOUBLE_EQ(bySales[0].value, 400);
    EXPECT_EQ(bySales[1].name, "定制刻字");
}

// The quick ranges are worked from Wednesday 13 March 2024. The week runs Monday 11 to Sunday 17,
// and last month is February, whose end is the 29th in this leap year.
TEST(SalesStatisticsRules, QuickRangesAreWholePeriods) {
    const QDate wednesday(2024, 3, 13);
    const struct {
        QuickRange choice;
        QDate from;
        QDate to;
    } cases[] = {
        {QuickRange::Today, wednesday, wednesday},
        {QuickRange::ThisWeek, QDate(2024, 3, 11), QDate(2024, 3, 17)},
        {QuickRange::ThisMonth, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {QuickRange::LastMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QuickRange::ThisYear, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        const DayRange range = quickRange(c.choice, wednesday);
        EXPECT_EQ(range.from, c.from) << quickRangeCaption(c.choice).toStdString();
        EXPECT_EQ(range.to, c.to) << quickRangeCaption(c.choice).toStdString();
    }
    // Sunday still belongs to the week that began the Monday before. Last month from 31 January
    // crosses into December of the previous year.
    EXPECT_EQ(quickRange(QuickRange::ThisWeek, QDate(2024, 3, 17)).from, QDate(2024, 3, 11)) << "Sunday";
    EXPECT_EQ(quickRange(QuickRange::LastMonth, QDate(2024, 1, 31)).from, QDate(2023, 12, 1));
}

// A field is quoted when it holds a comma, a quote, a line break, or a leading or trailing space,
// and inner quotes are doubled. Plain and empty fields are written unchanged.
TEST(SalesStatisticsRules, CsvFieldsAreQuotedAsRfc4180Asks) {
    const struct {
        const char* field;
        const char* written;
    } cases[] = {
        {"连衣裙", "连衣裙"},
        {"a,b", "\"a,b\""},
        {"12\" 显示器", "\"12\"\" 显示器\""},
        {"两行\r\n文字", "\"两行\r\n文字\""},
        {" 前后空格 ", "\" 前后空格 \""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(QString::fromUtf8(c.field)), QString::fromUtf8(c.written)) << c.field;
    }
}

TEST(SalesStatisticsRules, TheCsvFileHoldsTheTableRows) {
    // The second argument becomes the first header cell. For each group the rows are the group row
    // (code, product and colour empty), then each product row followed by its variant rows, and
    // the total row last. Every line ends with CRLF.
    const QByteArray csv = salesCsv(salesTableRows(sample()), "类别");
    // The file must begin with these three fixed bytes before any text.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Money has two decimals and the rate one decimal, e.g. 290 / 380 gives 76.3% and 350 / 460
    // gives 76.1%. A row with no cost shows 100.0%.
    const QString expected = QStringLiteral(
        "类别,编号,产品,颜色,订单数,数量,销售额,优惠,实收,成本,毛利,毛利率,无成本数量\r\n"
        "服装,,,,2,4,400.00,20.00,380.00,90.00,290.00,76.3%,1\r\n"
        "服装,C100,连衣裙,,2,4,400.00,20.00,380.00,90.00,290.00,76.3%,1\r\n"
        "服装,C100,连衣裙,红色,2,3,300.00,20.00,280.00,90.00,190.00,67.9%,0\r\n"
        "服装,C100,连衣裙,蓝色,1,1,100.00,0.00,100.00,0.00,100.00,100.0%,1\r\n"
        "未分类,,,,1,4,40.00,0.00,40.00,20.00,20.00,50.0%,0\r\n"
        "未分类,N300,围巾,,1,4,40.00,0.00,40.00,20.00,20.00,50.0%,0\r\n"
        "未分类,N300,围巾,灰色,1,4,40.00,0.00,40.00,20.00,20.00,50.0%,0\r\n"
        "非目录商品,,,,2,3,45.00,5.00,40.00,0.00,40.00,100.0%,3\r\n"
        "非目录商品,,定制刻字,,2,3,45.00,5.00,40.00,0.00,40.00,100.0%,3\r\n"
        "合计,,,,3,11,485.00,25.00,460.00,110.00,350.00,76.1%,4\r\n");
    // mid(3) skips the three leading bytes so that only the text is compared.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)), expected);
}

TEST(SalesStatisticsRules, NoRateIsAnEmptyCell) {
    SalesTableRow row;
    // Sales of 10 with a discount of 10 leave net sales of 0, so there is no rate: the cell text
    // is empty and the cell has no number, while net sales still reads "0.00".
    row.figures = figures(1, 1, 10, 10, 0);
    EXPECT_EQ(row.text(SalesColumn::MarginRate), "");
    EXPECT_FALSE(row.number(SalesColumn::MarginRate).has_value());
    EXPECT_EQ(row.text(SalesColumn::NetSales), "0.00");
}

}  // namespace
}  // namespace quorvane::core::products
