/*
 * Fills, splits and rebuilds tracking-address templates around the placeholder, decides which
 * addresses may be opened, and formats the freight and copy texts. A number goes into a template
 * percent-encoded through encodedNumber. rebuildTemplate looks for that encoded form first when
 * turning an address back into its template. trackingLink adds a missing scheme and then passes
 * the result through isWebAddress.
 */
#include "core/shipping/tracking.h"

#include <QRegularExpression>
#include <QUrl>

#include "core/orders/order_numbers.h"
#include "core/text/gbk_text.h"

namespace quorvane::core::shipping {
namespace {
// The leading space is part of the unit, so freightFromCell strips it together with the unit.
const QString kFreightUnit = QStringLiteral(" 元");
}

QString placeholder() {
    return QStringLiteral("单号");
}

QString encodedNumber(const QString& number) {
    // Percent-encoding leaves letters, digits and "-._~" as they are, so "SF123" stays "SF123".
    // The result is ASCII, hence fromLatin1.
    return QString::fromLatin1(core::text::toGbk(number).toPercentEncoding());
}

QString fillTemplate(const QString& trackingTemplate, const QString& number) {
    const qsizetype at = trackingTemplate.indexOf(placeholder());
    if (at < 0) {
        return trackingTemplate;
    }
    QString filled = trackingTemplate;
    // Only the first placeholder is replaced; any later ones stay in the text.
    return filled.replace(at, placeholder().size(), encodedNumber(number));
}

QStringList splitTemplate(const QString& trackingTemplate) {
    return trackingTemplate.split(placeholder());
}

QString joinTemplate(const QString& before, bool withNumber, const QString& after) {
    return withNumber ? before + placeholder() + after : before;
}

QString rebuildTemplate(const QString& address, const QString& number) {
    if (number.isEmpty()) {
        return address;
    }
    // Addresses filled here hold the number percent-encoded; older ones (and
    // those of the online module) may hold it as typed.
    for (const QString& form : {encodedNumber(number), number}) {
        // Case is ignored, so "%d4" and "%D4" escapes both match.
        const qsizetype at = address.indexOf(form, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            QString rebuilt = address;
            return rebuilt.replace(at, form.size(), placeholder());
        }
    }
    return address;
}

bool isWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString trackingLink(const QString& address) {
    QString link = address.trimmed();
    // A scheme is letters (then letters, digits, "+", "-", ".") and a colon
    // that no port number follows.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    // An address starting with "/" gets no scheme, so it fails the web check below and gives empty
    // text. "file:..." or "mailto:..." keep their own scheme and are refused the same way.
    if (!link.isEmpty() && !link.startsWith(QLatin1Char('/')) && !scheme.match(link).hasMatch()) {
        link.prepend(QStringLiteral("http://"));
    }
    return isWebAddress(link) ? link : QString();
}

QString freightCell(const QString& freight) {
    // Shown with two decimals, as every money column.
    return core::orders::moneyCellText(freight) + kFreightUnit;
}

QString freightFromCell(const QString& cell) {
    QString number = cell;
    // Only the unit with its space is removed; a cell without it is parsed as it stands.
    if (number.endsWith(kFreightUnit)) {
        number.chop(kFreightUnit.size());
    }
    return core::orders::decimalText(core::orders::parseAmount(number.trimmed()));
}

QString shipmentCopyText(const QString& carrier, const QString& number, const QString& freightCellText) {
    // The lines are joined with CR LF and the last has none, so pasting the text adds no empty
    // line.
    return QStringLiteral("物流公司：") + carrier + QStringLiteral("\r\n物流单号：") + number +
           QStringLiteral("\r\n物流运费：") + freightCellText;
}

}  // namespace quorvane::core::shipping
