// Small text helpers of recognition: cutting a field out of a page between
// two labels, and reading numbers the way the order forms do.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::services {

// The text after the first `from` up to the first `to` after it; empty when
// either is missing.
QString textBetween(const QString& page, const QString& from, const QString& to);
// The text after the first `from` up to the first `to` of the whole page;
// empty when either is missing or `to` comes first.
QString textBetweenFromStart(const QString& page, const QString& from, const QString& to);

// The number at the start of the text (after blanks): an optional sign, digits
// and one decimal point; 0 when the text starts with anything else.
double leadingNumber(const QString& text);
// The whole-number part of leadingNumber.
qint64 leadingWholeNumber(const QString& text);
// A number as plain decimal text, without exponent and without trailing
// zeros: 128 for 128.00, 45.5 for 45.50. Rounded to two decimals.
QString plainDecimal(double value);

// The size of a discount as a trade page writes it. A discount is a
// reduction whether the page writes "-10.00" or "10.00", so a line stores
// 10.00 either way and its amount due is its total less the discount. The
// number is kept as written without what stands before it (a sign, a currency
// mark) or after it (a unit: "5元" gives 5). Empty stays empty; a text without
// any number is kept as it is, for the operator to see.
QString discountSize(const QString& text);

// A "|"-joined list; the empty text is the empty list.
QStringList splitList(const QString& joined);
// Copied text with every line ending made CR LF, as the copied text of a page
// arrives on the platform the recognition library expects.
QString withCrLf(QString text);

}  // namespace quorvane::services
