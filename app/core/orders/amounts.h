// The one rule for money and counts, typed or stored.
//
// Typed: a money field (prices, costs, discounts, freight) takes a decimal
// number of at least 0 with at most two decimals; an order line's quantity a
// whole number of at least 1; a stock a whole number of at least 0. A "¥" or
// "￥" before a money amount and a "元" after it are allowed, as shops copy
// them from their spreadsheets. Anything else is refused with a message that
// the caller puts after the field's name ("销售价格：“abc”不是有效的金额").
// An accepted number is stored as plain decimal text: "12.50" as "12.5",
// "007" as "7".
//
// Stored: texts that older desks wrote may be anything. Every reader that
// sums or shows amounts (the detail pane, the order windows, the documents,
// the ship window, the sales statistics) reads an order line through
// lineAmounts: a text that is no valid amount counts as 0 and is marked
// wrong, so the reader can say so; the amount due of a line is its total less
// its discount.
#pragma once

#include <QString>

#include <optional>

namespace quorvane::core::orders {

// ---- Typed numbers -----------------------------------------------------

enum class NumberKind {
    Money,     // ≥ 0, at most two decimals
    Quantity,  // whole, ≥ 1
    Stock,     // whole, ≥ 0
};

// What a typed number is stored as, or why it is refused.
struct NumberEntry {
    QString stored;   // the plain decimal text, when accepted
    QString problem;  // empty when accepted
    // The money amount in cents, or the count; 0 when refused.
    long long units = 0;

    bool accepted() const { return problem.isEmpty(); }
};

// Checks a typed number. An empty (or blank) text is refused with "不能为空";
// callers for which empty means "none" check for that first.
NumberEntry enteredNumber(NumberKind kind, const QString& typed);
// The message for the operator: the field's name, "：", the problem.
QString numberMessage(const QString& field, const NumberEntry& entry);

// Plain decimal text of an amount in cents ("1250" gives "12.5").
QString centsText(long long cents);

// ---- Stored numbers -----------------------------------------------------

// A stored amount or count as a reader takes it: its value, or 0 and wrong
// when the text is no valid amount (more than two decimals are read: older
// desks stored them, and they are numbers).
struct StoredNumber {
    double value = 0;
    bool wrong = false;
};

// A stored money amount: a number ≥ 0 ("¥"/"元" allowed around it). Empty
// is wrong unless emptyIsZero (a discount left empty is no discount).
StoredNumber storedMoney(const QString& text, bool emptyIsZero = false);
// A stored quantity: a whole number ≥ 1.
StoredNumber storedQuantity(const QString& text);

// The stored texts of one order line.
struct LineTexts {
    QString price;
    QString quantity;
    QString total;     // price × quantity, before the discount
    QString discount;  // empty for none
};

// One line read for the sums.
struct LineAmounts {
    StoredNumber price;
    StoredNumber quantity;
    StoredNumber total;
    // A discount larger than its line's total is wrong too (it would make the
    // amount due negative): it counts as 0.
    StoredNumber discount;
    // total − discount, each as read.
    double due = 0;

    // Whether any of its texts counted as 0 because it is no valid amount.
    bool wrong() const { return price.wrong || quantity.wrong || total.wrong || discount.wrong; }
};

LineAmounts lineAmounts(const LineTexts& texts);

// The sums of an order's lines: the amount due, the pieces and the number of
// lines with a wrong text.
struct OrderAmounts {
    double due = 0;
    long long pieces = 0;
    int lines = 0;
    int wrongLines = 0;

    void add(const LineAmounts& line);
    // The amount due with two decimals ("50.10").
    QString dueText() const;
};

// The mark after a shown amount that counted as 0, and the note that explains
// it wherever such a mark is shown.
inline constexpr const char* kWrongMark = "*";
QString wrongAmountNote();

// A stored amount as shown in a grid or document cell: two decimals, or the
// stored text with the mark when it counted as 0 (an empty text shows the
// mark alone).
QString shownMoney(const QString& text, const StoredNumber& read);
// A stored quantity as shown: the whole number, or the text with the mark.
QString shownQuantity(const QString& text, const StoredNumber& read);
// What a wrong text is, for a tooltip: "“abc”不是有效的金额，按 0 计算".
QString wrongAmountTip(const QString& text, bool quantity);

}  // namespace quorvane::core::orders
