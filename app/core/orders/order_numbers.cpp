/*
 * Reads amounts leniently from text and writes them back as plain decimal text or as two-decimal
 * money text; moneyCellText reformats a stored text only when all of it is a number.
 */
#include "core/orders/order_numbers.h"

#include <cmath>

namespace quorvane::core::orders {
namespace {

bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Fixed-point text with the given number of significant digits, trailing
// zeros of the fraction removed.
QString plainText(double value, int significant) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    const double magnitude = std::fabs(value);
    // For 12.5 with 15 significant digits: 2 integer digits, 13 decimals, "12.5000000000000",
    // trimmed to "12.5".
    int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    int decimals = significant - integerDigits;
    // For 0.1 + 0.2 the log10 floors to -1, so decimals is 15 and "0.300000000000000" trims to
    // "0.3".
    if (magnitude < 1 && magnitude > 0) {
        // Leading zeros of the fraction do not count as significant digits.
        decimals = significant - static_cast<int>(std::floor(std::log10(magnitude))) - 1;
    }
    decimals = std::max(0, std::min(decimals, 20));
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    if (text == QLatin1String("-0")) {
        text = QStringLiteral("0");
    }
    return text;
}

}  // namespace

double parseAmount(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) {
        ++i;
    }
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        ++i;
    }
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    bool ok = false;
    // Only the scanned slice is converted, so "12.5元" gives 12.5 and "1e5" stops at the e and
    // gives 1.
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

long long parseQuantity(const QString& text) {
    const double value = std::trunc(parseAmount(text));
    // Values beyond ±9e15 give 0 so the cast stays in range; trunc goes toward zero, so "-2.7"
    // gives -2.
    if (value > 9e15 || value < -9e15) {
        return 0;
    }
    return static_cast<long long>(value);
}

QString decimalText(double value) {
    return plainText(value, 15);
}

QString decimalText(float value) {
    return plainText(static_cast<double>(value), 7);
}

QString moneyText(double value) {
    // Rounded half away from zero at the cent, without a "-0.00".
    const double cents = std::round(value * 100.0);
    // -0.004 rounds to -0 cents, which compares equal to 0.0 and prints "0.00".
    return QString::number(cents == 0.0 ? 0.0 : cents / 100.0, 'f', 2);
}

QString moneyCellText(const QString& text) {
    bool number = false;
    // Unlike parseAmount the whole trimmed text must be a number, so "12.5元" and an empty text are
    // shown unchanged.
    const double value = text.trimmed().toDouble(&number);
    return number ? moneyText(value) : text;
}

}  // namespace quorvane::core::orders
