// The one rule for money and counts: what every typed field refuses (with the
// field named) or stores, and how readers take texts that older desks stored.
#include <gtest/gtest.h>

#include "core/orders/amounts.h"
#include "core/orders/order_draft.h"
#include "core/orders/order_entry.h"
#include "core/products/catalogue.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// A typed value in one field, and what comes of it: the message it is refused
// with, or the text it is stored as.
struct FieldCase {
    const char* field;
    const char* typed;
    const char* refused;  // nullptr when it is stored
    const char* stored;
};

// The line editor's price, quantity and discount, over a line of 10 × 2.
// The message names the field; the stored cells are what goes into the grid
// and the database.
TEST(AmountRules, OrderLineFieldsRefuseOrStore) {
    const FieldCase cases[] = {
        {"销售价格", "abc", "销售价格：“abc”不是有效的金额", nullptr},
        {"销售价格", "-3", "销售价格：“-3”不是有效的金额", nullptr},
        {"销售价格", "12.345", "销售价格：“12.345”不是有效的金额，最多只能有两位小数", nullptr},
        {"销售价格", "1,000", "销售价格：“1,000”不是有效的金额", nullptr},
        {"销售价格", "１２", "销售价格：“１２”不是有效的金额", nullptr},
        {"销售价格", "", "销售价格：不能为空", nullptr},
        {"销售价格", "12.50", nullptr, "12.5"},
        {"销售价格", " 007.10 ", nullptr, "7.1"},
        {"销售价格", "¥12", nullptr, "12"},
        {"销售价格", "12.340元", nullptr, "12.34"},
        {"销售价格", "0", nullptr, "0"},
        {"销售价格", ".5", nullptr, "0.5"},
        {"数量", "-2", "数量：“-2”不是有效的整数", nullptr},
        {"数量", "0", "数量：“0”不是有效的数量，至少为 1", nullptr},
        {"数量", "2.5", "数量：“2.5”不是有效的整数", nullptr},
        {"数量", "两", "数量：“两”不是有效的整数", nullptr},
        {"数量", "", "数量：不能为空", nullptr},
        {"数量", "03", nullptr, "3"},
        {"优惠金额", "-10", "优惠金额：“-10”不是有效的金额", nullptr},
        {"优惠金额", "1.005", "优惠金额：“1.005”不是有效的金额，最多只能有两位小数", nullptr},
        {"优惠金额", "20.01", "优惠金额：“20.01”大于产品金额 20（销售价格×数量），应付金额不能为负数",
         nullptr},
        {"优惠金额", "20", nullptr, "20"},
        {"优惠金额", "5.00", nullptr, "5"},
        {"优惠金额", "", nullptr, ""},
    };
    const LineCells good{"1", "手工杯垫", "大号", "原色", "10", "2", "", "20"};
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const QString field = QString::fromUtf8(c.field);
        const int column = field == "销售价格" ? 4 : field == "数量" ? 5 : 6;
        LineCells cells = good;
        cells[static_cast<size_t>(column)] = QString::fromUtf8(c.typed);
        cells[7] = lineTotalText(cells[4], cells[5]);
        const std::optional<CellProblem> problem = checkLineCells(cells, false);
        if (c.refused) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->column, column);
            EXPECT_EQ(problem->message, QString::fromUtf8(c.refused));
        } else {
            ASSERT_FALSE(problem.has_value()) << problem->message.toStdString();
            const LineCells stored = storedLineCells(cells);
            EXPECT_EQ(stored[static_cast<size_t>(column)], QString::fromUtf8(c.stored));
            // The total is price × quantity, computed in cents.
            EXPECT_EQ(stored[7], lineTotalText(stored[4], stored[5]));
        }
    }
    // At saving, the line is named as well.
    LineCells cells = good;
    cells[4] = "abc";
    const std::optional<CellProblem> problem = checkLineCells(cells, true, 2);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->message, "第2个产品的销售价格：“abc”不是有效的金额");
}

// A draft filled by recognition or loaded from an older desk is checked at
// saving as the editor checks a line, with the line and field named; a total
// an older desk stored that is no amount is stored as price × quantity.
TEST(AmountRules, ADraftWithAWrongLineIsNotSaved) {
    OrderDraft draft;
    draft.name = "张三";
    draft.address = "某地";
    draft.mobile = "139";
    DraftLine line;
    line.cells = {"1", "杯子", "", "", "16", "2", "", "32"};
    draft.lines = {line, line};
    EXPECT_FALSE(checkDraft(draft, QString()));
    draft.lines[1].cells[5] = "-2";
    const std::optional<DraftProblem> problem = checkDraft(draft, QString());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->place, DraftProblem::Place::Line);
    EXPECT_EQ(problem->line, 1);
    EXPECT_EQ(problem->column, 5);
    EXPECT_EQ(problem->message, "第2个产品的数量：“-2”不是有效的整数");

    line.cells[7] = "面议";
    EXPECT_EQ(lineWrite(line).cells[7], "32");
    line.cells[7] = "32.00";
    EXPECT_EQ(lineWrite(line).cells[7], "32.00") << "a valid stored text is kept as it is";
}

// The product window and the import: cost, price and stock under the same
// rule, named with the variant's colour.
TEST(AmountRules, CatalogueNumbersRefuseOrStore) {
    using products::VariantNumber;
    const FieldCase cases[] = {
        {"价格", "xyz", "颜色“红色”的价格：“xyz”不是有效的金额", nullptr},
        {"价格", "12.999", "颜色“红色”的价格：“12.999”不是有效的金额，最多只能有两位小数", nullptr},
        {"成本", "-1", "颜色“红色”的成本：“-1”不是有效的金额", nullptr},
        {"库存", "-3", "颜色“红色”的库存：“-3”不是有效的整数", nullptr},
        {"库存", "3件", "颜色“红色”的库存：“3件”不是有效的整数", nullptr},
        {"库存", "2.5", "颜色“红色”的库存：“2.5”不是有效的整数", nullptr},
        {"价格", "19.90元", nullptr, "19.9"},
        {"成本", "", nullptr, ""},
        {"库存", "0", nullptr, "0"},
        {"库存", "", nullptr, ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const QString field = QString::fromUtf8(c.field);
        const VariantNumber number = field == "价格"   ? VariantNumber::Price
                                     : field == "成本" ? VariantNumber::Cost
                                                       : VariantNumber::Stock;
        products::CatalogueVariant variant{{}, QStringLiteral("红色"), "8", "20", "5", std::nullopt};
        QString& target = number == VariantNumber::Price  ? variant.price
                          : number == VariantNumber::Cost ? variant.cost
                                                          : variant.stock;
        target = QString::fromUtf8(c.typed);
        products::CatalogueProduct product;
        product.sn = "A1";
        product.name = QStringLiteral("裙");
        product.variants = {variant};
        const products::CatalogueProduct stored = products::normalised(product);
        const std::optional<QString> problem = products::productProblem(stored);
        if (c.refused) {
            EXPECT_EQ(problem, std::optional<QString>(QString::fromUtf8(c.refused)));
            const auto atCell = products::variantNumberProblem(variant);
            ASSERT_TRUE(atCell.has_value());
            EXPECT_EQ(atCell->number, number);
            EXPECT_EQ(atCell->message, QString::fromUtf8(c.refused));
        } else {
            EXPECT_EQ(problem, std::nullopt);
            const products::CatalogueVariant& v = stored.variants[0];
            EXPECT_EQ(number == VariantNumber::Price  ? v.price
                      : number == VariantNumber::Cost ? v.cost
                                                      : v.stock,
                      QString::fromUtf8(c.stored));
        }
    }
}

// Freight, in the shipment window and the ship window.
TEST(AmountRules, FreightIsMoney) {
    const NumberEntry refused = enteredNumber(NumberKind::Money, "八元");
    EXPECT_EQ(numberMessage("物流运费", refused), "物流运费：“八元”不是有效的金额");
    EXPECT_EQ(enteredNumber(NumberKind::Money, "8.50").stored, "8.5");
    EXPECT_EQ(enteredNumber(NumberKind::Money, "8.50").units, 850);
    EXPECT_EQ(centsText(1250), "12.5");
    EXPECT_EQ(centsText(1205), "12.05");
    EXPECT_EQ(centsText(-300), "-3");
    EXPECT_EQ(centsText(0), "0");
}

// Readers: a stored text that is no valid amount counts as 0 and marks its
// line; more than two decimals are read (older desks stored them).
TEST(AmountRules, StoredTextsAreReadOrCountedAsZeroAndMarked) {
    const struct {
        const char* what;
        LineTexts texts;
        double due;
        bool priceWrong, quantityWrong, totalWrong, discountWrong;
    } cases[] = {
        {"good", {"10", "3", "30", "5"}, 25, false, false, false, false},
        {"no discount", {"12.5", "2", "25", ""}, 25, false, false, false, false},
        {"price abc", {"abc", "2", "0", ""}, 0, true, false, false, false},
        {"quantity -2", {"16", "-2", "-32", ""}, 0, false, true, true, false},
        {"discount abc", {"10", "3", "30", "abc"}, 30, false, false, false, true},
        {"discount over the line", {"4", "2", "8", "10"}, 8, false, false, false, true},
        {"three decimals", {"12.344", "1", "12.344", ""}, 12.344, false, false, false, false},
        {"currency signs", {"¥25元", "1", "￥25", "0"}, 25, false, false, false, false},
        {"empty total", {"10", "1", "", ""}, 0, false, false, true, false},
    };
    OrderAmounts sums;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LineAmounts line = lineAmounts(c.texts);
        EXPECT_DOUBLE_EQ(line.due, c.due);
        EXPECT_EQ(line.price.wrong, c.priceWrong);
        EXPECT_EQ(line.quantity.wrong, c.quantityWrong);
        EXPECT_EQ(line.total.wrong, c.totalWrong);
        EXPECT_EQ(line.discount.wrong, c.discountWrong);
        sums.add(line);
    }
    EXPECT_EQ(sums.lines, 9);
    EXPECT_EQ(sums.wrongLines, 5);
    EXPECT_EQ(sums.pieces, 3 + 2 + 2 + 3 + 2 + 1 + 1 + 1) << "a wrong quantity adds no pieces";
    EXPECT_EQ(sums.dueText(), "125.34");

    // Shown with the mark, and the note that explains it.
    EXPECT_EQ(shownMoney("abc", storedMoney("abc")), "abc*");
    EXPECT_EQ(shownMoney("12.5", storedMoney("12.5")), "12.50");
    EXPECT_EQ(shownMoney("", storedMoney("", true)), "0.00");
    EXPECT_EQ(shownQuantity("-2", storedQuantity("-2")), "-2*");
    EXPECT_EQ(wrongAmountNote(), "标*的金额有误，按 0 计算");
    EXPECT_EQ(wrongAmountTip("abc", false), "“abc”不是有效的金额，按 0 计算");
}

}  // namespace
}  // namespace quorvane::core::orders
