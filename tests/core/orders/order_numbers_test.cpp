/*
 * Tests the number helpers of the order windows: lenient reading of typed amounts and quantities,
 * decimal text free of binary rounding noise, and money text with two decimals that leaves
 * non-numeric cells as they were typed.
 */
#include <gtest/gtest.h>

#include "core/orders/order_numbers.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// Parsing reads a leading number and ignores what follows, so "12.5元" gives 12.5 and "1,000" stops
// at the comma, giving 1. Quantities drop the fraction toward zero, so "-3.25" gives -3.
// Full-width digits such as "１２" give 0.
TEST(OrderNumbers, LenientParsing) {
    const struct {
        QString text;
        double amount;
        long long quantity;
    } cases[] = {
        {"12.5", 12.5, 12},   {"30", 30, 30}, {" 7", 7, 7},         {"abc", 0, 0},  {"", 0, 0},
        {"12.5元", 12.5, 12}, {".5", 0.5, 0}, {"-3.25", -3.25, -3}, {"+4", 4, 4},   {"3.7", 3.7, 3},
        {"1,000", 1, 1},      {"-", 0, 0},    {".", 0, 0},          {"１２", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(parseAmount(c.text), c.amount) << c.text.toStdString();
        EXPECT_EQ(parseQuantity(c.text), c.quantity) << c.text.toStdString();
    }
}

TEST(OrderNumbers, PlainDecimalText) {
    EXPECT_EQ(decimalText(12.5), "12.5");
    EXPECT_EQ(decimalText(30.0), "30");
    EXPECT_EQ(decimalText(0.0), "0");
    EXPECT_EQ(decimalText(-0.0), "0");
    // The double sum 0.1 + 0.2 is shown as "0.3" despite its binary rounding, and large values
    // like 1e20 are written out without an exponent.
    EXPECT_EQ(decimalText(0.1 + 0.2), "0.3");
    EXPECT_EQ(decimalText(10 * 3 - 5.0), "25");
    EXPECT_EQ(decimalText(1234567.89), "1234567.89");
    EXPECT_EQ(decimalText(0.05), "0.05");
    EXPECT_EQ(decimalText(1e20), "100000000000000000000");
    EXPECT_EQ(decimalText(-2.5), "-2.5");
    // Single precision keeps its own seven digits.
    EXPECT_EQ(decimalText(0.1f + 0.2f), "0.3");
    EXPECT_EQ(decimalText(25.0f), "25");
    EXPECT_EQ(decimalText(100000.5f), "100000.5");
    EXPECT_EQ(decimalText(99.9f), "99.9");
}

// Money is shown with two decimals; a cell that holds no number is shown as
// it is.
TEST(OrderNumbers, MoneyWithTwoDecimals) {
    const std::pair<double, const char*> values[] = {
        {25.0, "25.00"},
        {12.5, "12.50"},
        {0.1 + 0.2, "0.30"},
        {0.125, "0.13"},
        {-0.001, "0.00"},
        {-2.5, "-2.50"},
        {1234567.891, "1234567.89"},
        {static_cast<double>(0.1f + 0.2f), "0.30"},
    };
    // 0.125 rounds up to "0.13", and -0.001 rounds to "0.00" with no minus sign.
    for (const auto& [value, text] : values) {
        EXPECT_EQ(moneyText(value), text) << value;
    }
    // Numeric cells are trimmed and shown with two decimals. "12.5元" is not a number as a whole,
    // so it is shown unchanged.
    const std::pair<const char*, const char*> cells[] = {
        {"10", "10.00"}, {" 3.5 ", "3.50"}, {"", ""}, {"面议", "面议"}, {"12.5元", "12.5元"},
    };
    for (const auto& [cell, shown] : cells) {
        EXPECT_EQ(moneyCellText(QString::fromUtf8(cell)), QString::fromUtf8(shown)) << cell;
    }
}

}  // namespace
}  // namespace quorvane::core::orders
