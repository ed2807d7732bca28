/*
 * Reads a skin file's text into a SkinFile and pulls colour pairs out of its sheet so that their
 * contrast can be checked. parse checks the leading comment for the magic line, reads the
 * colon-separated header keys from it, and keeps the trimmed text as the sheet. colourPairs strips
 * every comment from that sheet and scans the declarations of each brace rule, turning #-colours
 * into SheetColour values with parseSheetColour. contrastRatio compares two such colours through
 * the relative-luminance helpers at the top.
 */
#include "core/settings/skin_file.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorvane::core::settings {
namespace {

// The sheet without its comments, so that a commented-out rule or a brace in
// a comment does not count.
QString withoutComments(const QString& sheet) {
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return QString(sheet).remove(comment);
}

double channel(int value) {
    const double c = value / 255.0;
    // Converts one 0–255 sRGB channel to linear light: 255 gives 1.0 and 0 gives 0, while values
    // up to 10 (10/255 ≈ 0.039) take the straight 1/12.92 segment.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const SheetColour& colour) {
    // A weighted sum of the linear channels, which gives 0 for black and 1 for white.
    return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) + 0.0722 * channel(colour.blue);
}

}  // namespace

std::optional<SkinFile> SkinFile::parse(const QString& text) {
    const QString sheet = text.trimmed();
    if (!sheet.startsWith(QLatin1String("/*"))) {
        return std::nullopt;
    }
    const qsizetype end = sheet.indexOf(QLatin1String("*/"));
    if (end < 0) {
        return std::nullopt;
    }
    const QStringList lines = sheet.mid(2, end - 2).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != kMagic) {
        return std::nullopt;
    }
    SkinFile skin;
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        // Keys are compared in lower case, so "Name:" and "NAME:" both match. The value is
        // everything after the first colon, and a repeated key keeps its last value.
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("name")) {
            skin.header_.name = value;
        } else if (key == QLatin1String("author")) {
            skin.header_.author = value;
        } else if (key == QLatin1String("version")) {
            skin.header_.version = value;
        }
    }
    // A header without a non-empty Name line is not a skin.
    if (skin.header_.name.isEmpty()) {
        return std::nullopt;
    }
    skin.styleSheet_ = sheet;
    return skin;
}

QList<ColourPair> SkinFile::colourPairs() const {
    // Group 1 is the selector text since the previous brace, and group 2 is the declarations
    // inside the braces.
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    QList<ColourPair> pairs;
    const QString sheet = withoutComments(styleSheet_);
    for (auto match = rule.globalMatch(sheet); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        std::optional<SheetColour> text;
        std::optional<SheetColour> background;
        std::optional<SheetColour> alternate;
        std::optional<SheetColour> selectionText;
        std::optional<SheetColour> selectionBackground;
        // A later declaration of the same property replaces an earlier one. A value that is not
        // #rgb or #rrggbb leaves that colour empty, which drops its pair.
        for (const QString& declaration : found.captured(2).split(QLatin1Char(';'))) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            if (colon < 0) {
                continue;
            }
            const QString property = declaration.left(colon).trimmed().toLower();
            const QString value = declaration.mid(colon + 1).trimmed();
            if (property == QLatin1String("color")) {
                text = parseSheetColour(value);
            } else if (property == QLatin1String("background") ||
                       property == QLatin1String("background-color")) {
                background = parseSheetColour(value);
            } else if (property == QLatin1String("alternate-background-color")) {
                alternate = parseSheetColour(value);
            } else if (property == QLatin1String("selection-color")) {
                selectionText = parseSheetColour(value);
            } else if (property == QLatin1String("selection-background-color")) {
                selectionBackground = parseSheetColour(value);
            }
        }
        // simplified() folds the line breaks and runs of spaces of a multi-line selector into
        // single spaces.
        const QString selector = found.captured(1).simplified();
        // Example: "QTableView { color:#000; background:#fff; alternate-background-color:#eee }"
        // gives the pairs "QTableView" and "QTableView (alternate rows)", both with black text.
        if (text && background) {
            pairs.append({selector, *text, *background});
        }
        if (text && alternate) {
            pairs.append({selector + QStringLiteral(" (alternate rows)"), *text, *alternate});
        }
        if (selectionText && selectionBackground) {
            pairs.append({selector + QStringLiteral(" (selection)"), *selectionText, *selectionBackground});
        }
    }
    return pairs;
}

std::optional<SheetColour> parseSheetColour(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch match = hex.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString digits = match.captured(1);
    if (digits.size() == 3) {
        // "#abc" is widened to "aabbcc", which the lines below read as 170, 187, 204.
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    }
    const uint value = digits.toUInt(nullptr, 16);
    return SheetColour{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                       static_cast<int>(value & 0xff)};
}

double contrastRatio(const SheetColour& a, const SheetColour& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance always goes on top, so the order of the arguments does not matter.
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace quorvane::core::settings
