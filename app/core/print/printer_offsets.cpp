/*
 * Keeps each printer's millimetre offset as "x,y" text in the config file's printer_offset
 * section, keyed by the encoded printer name. Values are clamped and rounded to 0.1 mm both on the
 * way in and again on the way out. Each call opens the file anew.
 */
#include "core/print/printer_offsets.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/config/ini_file.h"

namespace quorvane::core::print {
namespace {

const QString kSection = QStringLiteral("printer_offset");

// A printer name as an INI key: printer names may hold "=", ";", brackets or
// spaces at the ends, which the key must not.
QString keyOf(const QString& printer) {
    // Percent-encoding turns those characters into %XX sequences.
    return QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

double bounded(double mm) {
    if (!std::isfinite(mm)) {
        return 0;
    }
    // Example: 1.26 becomes 12.6, rounds to 13 and gives 1.3, while 60 is first clamped to 50. NaN
    // or infinity give 0.
    return std::round(std::clamp(mm, -kLargestPrinterOffsetMm, kLargestPrinterOffsetMm) * 10) / 10;
}

}  // namespace

QString offsetText(QPointF offsetMm) {
    return QString::number(bounded(offsetMm.x())) + QLatin1Char(',') + QString::number(bounded(offsetMm.y()));
}

QPointF offsetFromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // "1,2,3", or a text with no comma, reads as (0, 0).
    if (parts.size() != 2) {
        return {};
    }
    bool xOk = false;
    bool yOk = false;
    const double x = parts[0].trimmed().toDouble(&xOk);
    const double y = parts[1].trimmed().toDouble(&yOk);
    if (!xOk || !yOk) {
        return {};
    }
    return {bounded(x), bounded(y)};
}

QPointF PrinterOffsets::offsetOf(const QString& printer) const {
    if (printer.isEmpty()) {
        return {};
    }
    return offsetFromText(config::IniFile(configPath_).read(kSection, keyOf(printer)));
}

bool PrinterOffsets::store(const QString& printer, QPointF offsetMm) const {
    if (printer.isEmpty()) {
        return false;
    }
    return config::IniFile(configPath_).write(kSection, keyOf(printer), offsetText(offsetMm));
}

}  // namespace quorvane::core::print
