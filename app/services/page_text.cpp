/*
 * Cuts fields out of page text between labels, reads the number at the start of a text the
 * forgiving way the order forms do, writes numbers as short decimals and makes line endings CR LF.
 * The functions are independent of each other, except that leadingWholeNumber truncates what
 * leadingNumber reads.
 */
#include "services/page_text.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvane::services {

QString textBetween(const QString& page, const QString& from, const QString& to) {
    const qsizetype start = page.indexOf(from);
    if (start < 0) {
        return {};
    }
    const qsizetype begin = start + from.size();
    // The end label is searched only after the start label, so "a:1;b" with ":" and ";" gives "1".
    const qsizetype end = page.indexOf(to, begin);
    return end < 0 ? QString() : page.mid(begin, end - begin);
}

QString textBetweenFromStart(const QString& page, const QString& from, const QString& to) {
    const qsizetype start = page.indexOf(from);
    const qsizetype end = page.indexOf(to);
    if (start < 0 || end < 0) {
        return {};
    }
    const qsizetype begin = start + from.size();
    // Here `to` is searched from the start of the page, so a `to` that stands before the end of
    // `from` gives empty rather than a later match.
    return end <= begin ? QString() : page.mid(begin, end - begin);
}

double leadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    QString digits;
    // A sign counts only as the first character, and a second point ends the number: "-3.5kg"
    // gives -3.5, "1.2.3" gives 1.2.
    if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
        digits += trimmed[i++];
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            anyDigit = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point has no digit, so the result is 0.
    if (!anyDigit) {
        return 0.0;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // Too many digits overflow to infinity, which is read as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

qint64 leadingWholeNumber(const QString& text) {
    const double value = std::trunc(leadingNumber(text));
    // Far beyond any quantity; keeps the conversion defined.
    if (std::fabs(value) > 1e15) {
        return 0;
    }
    return static_cast<qint64>(value);
}

QString plainDecimal(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    // Rounding happens before the zeros are cut: 45.504 gives "45.50", then "45.5".
    QString text = QString::number(value, 'f', 2);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    // A tiny negative such as -0.001 rounds to "-0.00", which is cut to "-0" and shown as "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString discountSize(const QString& text) {
    // Whatever is not a digit or a point is skipped before the number: "-10.00" gives "10.00" and
    // "¥.5" gives ".5".
    static const QRegularExpression number(QStringLiteral("^[^0-9.]*(\\d+(?:\\.\\d+)?|\\.\\d+)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = number.match(trimmed);
    return match.hasMatch() ? match.captured(1) : trimmed;
}

QStringList splitList(const QString& joined) {
    // Splitting the empty text would give one empty entry, not an empty list.
    return joined.isEmpty() ? QStringList() : joined.split(u'|');
}

QString withCrLf(QString text) {
    // CR LF pairs are made LF first, so that they do not become doubled endings.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

}  // namespace quorvane::services
