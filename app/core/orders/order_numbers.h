// Prices, quantities, totals and discounts are stored as decimal text. They
// are read leniently (text that is no number counts as 0) and written back as
// plain decimal text without trailing zeros ("12.5", "30").
#pragma once

#include <QString>

namespace quorvane::core::orders {

// The leading decimal number of a text: optional blanks and sign, digits with
// an optional fraction ("12.5元" is 12.5, ".5" is 0.5); 0 when there is none.
double parseAmount(const QString& text);
// A quantity: the whole part of the leading number ("3.7" is 3).
long long parseQuantity(const QString& text);

// Plain decimal text of a value: no exponent, no trailing zeros, at most 15
// significant digits ("12.5", "30", "0.3" for 0.1 + 0.2).
QString decimalText(double value);
// The same for a single-precision value, with the 7 significant digits such a
// value holds (the order total is summed in single precision).
QString decimalText(float value);

// A money amount as the windows show it: two decimals ("25.00", "12.50").
// Only for showing; stored amounts keep their plain decimal text.
QString moneyText(double value);
// A stored amount text shown with two decimals; a text that is no number at
// all (or empty) is shown as it is.
QString moneyCellText(const QString& text);

}  // namespace quorvane::core::orders
