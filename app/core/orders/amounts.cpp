/*
 * Parses and formats the amounts of order lines. decimalOf accepts only an optional minus, ASCII
 * digits and one point; money may also carry a leading ¥ or ￥ or a trailing 元. enteredNumber turns
 * typed text into a stored text and integer units, which are cents for money, or into a problem
 * message. storedMoney and storedQuantity read stored texts back, marking bad values wrong and
 * counting them as 0. lineAmounts and OrderAmounts then combine each line's total and discount
 * into the due sums.
 */
#include "core/orders/amounts.h"

#include "core/orders/order_numbers.h"

namespace quorvane::core::orders {
namespace {

// More integer digits than this are no amount a shop types (and would not fit
// the columns, which hold ten characters).
constexpr qsizetype kMostIntegerDigits = 13;

bool allDigits(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9') {
            return false;
        }
    }
    return true;
}

// A decimal as typed: an optional minus, digits, an optional point with
// digits; the integer part without its leading zeros and the fraction
// without its trailing zeros.
struct Decimal {
    bool negative = false;
    bool point = false;
    QStringView integer;
    QStringView fraction;
};

std::optional<Decimal> decimalOf(QStringView text, bool money) {
    text = text.trimmed();
    if (money) {
        if (text.startsWith(QChar(0xA5)) || text.startsWith(QChar(0xFFE5))) {  // ¥ ￥
            text = text.mid(1).trimmed();
        }
        if (text.endsWith(QChar(0x5143))) {  // 元
            text = text.chopped(1).trimmed();
        }
    }
    Decimal decimal;
    if (text.startsWith(QLatin1Char('-'))) {
        decimal.negative = true;
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    decimal.point = point >= 0;
    QStringView integer = point >= 0 ? text.left(point) : text;
    QStringView fraction = point >= 0 ? text.mid(point + 1) : QStringView();
    // This rejects texts with no digits, such as "-" or ".", and any other character, including a
    // second point or a second minus. "5." and ".5" both pass, with one side empty.
    if (integer.size() + fraction.size() == 0 || !allDigits(integer) || !allDigits(fraction)) {
        return std::nullopt;
    }
    // Zeros are stripped so the digit limits count only significant digits. "007.50" becomes
    // integer "7" and fraction "5"; "0.0" leaves both parts empty, which isZero reports.
    while (integer.startsWith(QLatin1Char('0'))) {
        integer = integer.mid(1);
    }
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    decimal.integer = integer;
    decimal.fraction = fraction;
    return decimal;
}

bool isZero(const Decimal& decimal) {
    return decimal.integer.isEmpty() && decimal.fraction.isEmpty();
}

QString quoted(const QString& text) {
    return QStringLiteral("“") + text.trimmed() + QStringLiteral("”");
}

NumberEntry refused(const QString& problem) {
    NumberEntry entry;
    entry.problem = problem;
    return entry;
}

NumberEntry moneyEntry(const QString& typed) {
    const QString notAmount = quoted(typed) + QStringLiteral("不是有效的金额");
    const std::optional<Decimal> decimal = decimalOf(typed, true);
    // Negative money is refused. So is money with more than 13 integer digits, which also keeps
    // integer * 100 well inside long long.
    if (!decimal || decimal->negative || decimal->integer.size() > kMostIntegerDigits) {
        return refused(notAmount);
    }
    // The fraction is counted after its trailing zeros are stripped, so "1.500" is accepted and
    // stored as "1.5".
    if (decimal->fraction.size() > 2) {
        return refused(notAmount + QStringLiteral("，最多只能有两位小数"));
    }
    NumberEntry entry;
    entry.stored = decimal->integer.isEmpty() ? QStringLiteral("0") : decimal->integer.toString();
    if (!decimal->fraction.isEmpty()) {
        entry.stored += QLatin1Char('.') + decimal->fraction.toString();
    }
    // Pads the fraction to two digits. "12.5" gives cents "50" and units 1250; "12" gives "00" and
    // units 1200.
    const QString cents = (decimal->fraction.toString() + QStringLiteral("00")).left(2);
    entry.units = decimal->integer.toString().toLongLong() * 100 + cents.toLongLong();
    return entry;
}

NumberEntry wholeEntry(const QString& typed, bool atLeastOne) {
    const QString notWhole = quoted(typed) + QStringLiteral("不是有效的整数");
    const std::optional<Decimal> decimal = decimalOf(typed, false);
    // Nine digits keep the value below 2^31. A point is refused even in "3.0", because
    // decimal->point is set before any zeros are stripped.
    if (!decimal || decimal->negative || decimal->point || decimal->integer.size() > 9) {
        return refused(notWhole);
    }
    NumberEntry entry;
    entry.stored = decimal->integer.isEmpty() ? QStringLiteral("0") : decimal->integer.toString();
    entry.units = entry.stored.toLongLong();
    // Zero passes for stock but not for quantity. "0" stores "0" with units 0, and this check then
    // refuses it.
    if (atLeastOne && entry.units < 1) {
        return refused(quoted(typed) + QStringLiteral("不是有效的数量，至少为 1"));
    }
    return entry;
}

}  // namespace

NumberEntry enteredNumber(NumberKind kind, const QString& typed) {
    if (typed.trimmed().isEmpty()) {
        return refused(QStringLiteral("不能为空"));
    }
    switch (kind) {
        case NumberKind::Money:
            return moneyEntry(typed);
        case NumberKind::Quantity:
            return wholeEntry(typed, true);
        case NumberKind::Stock:
            return wholeEntry(typed, false);
    }
    // Reached only for a value outside the three enumerators.
    return refused(QStringLiteral("不能为空"));
}

QString numberMessage(const QString& field, const NumberEntry& entry) {
    return field + QStringLiteral("：") + entry.problem;
}

// Works on the unsigned magnitude so that negating the smallest long long cannot overflow. -1250
// gives "-12.5", 1205 gives "12.05" and 1200 gives "12".
QString centsText(long long cents) {
    const bool negative = cents < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString text = QString::number(magnitude / 100);
    const unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        text += fraction % 10 == 0 ? QStringLiteral(".%1").arg(fraction / 10)
                                   : QStringLiteral(".%1").arg(fraction, 2, 10, QLatin1Char('0'));
    }
    return negative && magnitude != 0 ? QLatin1Char('-') + text : text;
}

StoredNumber storedMoney(const QString& text, bool emptyIsZero) {
    if (text.trimmed().isEmpty()) {
        // Empty text reads as 0. It is marked wrong unless emptyIsZero is set, which lineAmounts
        // sets only for the discount.
        return {0, !emptyIsZero};
    }
    const std::optional<Decimal> decimal = decimalOf(text, true);
    // A negative zero such as "-0.00" reads as 0; any other negative is wrong.
    if (!decimal || (decimal->negative && !isZero(*decimal))) {
        return {0, true};
    }
    // Rebuilds a plain decimal from the stripped digit parts. "¥7.5元" becomes "7.50", "3" becomes
    // "3.0" and "-0" becomes "0.0".
    const QString plain = (decimal->integer.isEmpty() ? QStringLiteral("0") : decimal->integer.toString()) +
                          QLatin1Char('.') + decimal->fraction.toString() + QLatin1Char('0');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? StoredNumber{value, false} : StoredNumber{0, true};
}

StoredNumber storedQuantity(const QString& text) {
    const NumberEntry entry = wholeEntry(text, true);
    // Uses the same rules as an entered quantity, so blank text, 0, fractions and negatives all
    // read as wrong 0.
    if (text.trimmed().isEmpty() || !entry.accepted()) {
        return {0, true};
    }
    return {static_cast<double>(entry.units), false};
}

LineAmounts lineAmounts(const LineTexts& texts) {
    LineAmounts line;
    line.price = storedMoney(texts.price);
    line.quantity = storedQuantity(texts.quantity);
    line.total = storedMoney(texts.total);
    line.discount = storedMoney(texts.discount, true);
    // A discount above the line total is marked wrong and counted as 0. For example, total 30 with
    // discount 35 gives due 30. Wrong totals also read as 0, so due never goes below zero. The
    // price is read but does not enter due.
    if (!line.discount.wrong && line.discount.value > line.total.value) {
        line.discount = {0, true};
    }
    line.due = line.total.value - line.discount.value;
    return line;
}

void OrderAmounts::add(const LineAmounts& line) {
    due += line.due;
    // storedQuantity yields whole numbers, so the cast loses nothing; a wrong quantity adds 0
    // pieces.
    pieces += static_cast<long long>(line.quantity.value);
    ++lines;
    // lines counts every added line, while wrongLines counts only the lines whose
    // LineAmounts::wrong() is true.
    if (line.wrong()) {
        ++wrongLines;
    }
}

QString OrderAmounts::dueText() const {
    return moneyText(due);
}

QString wrongAmountNote() {
    return QStringLiteral("标") + QString::fromUtf8(kWrongMark) + QStringLiteral("的金额有误，按 0 计算");
}

// A wrong value is shown as the trimmed text with kWrongMark appended, so the user sees what to
// correct; a good value is reformatted by moneyText.
QString shownMoney(const QString& text, const StoredNumber& read) {
    return read.wrong ? text.trimmed() + QString::fromUtf8(kWrongMark) : moneyText(read.value);
}

QString shownQuantity(const QString& text, const StoredNumber& read) {
    return read.wrong ? text.trimmed() + QString::fromUtf8(kWrongMark)
                      : QString::number(static_cast<long long>(read.value));
}

// The wording follows the read rules: blank text and invalid text both count as 0.
QString wrongAmountTip(const QString& text, bool quantity) {
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("没有填写，按 0 计算");
    }
    return quoted(text) + (quantity ? QStringLiteral("不是有效的数量") : QStringLiteral("不是有效的金额")) +
           QStringLiteral("，按 0 计算");
}

}  // namespace quorvane::core::orders
