// Skin files (*.she in the skin folder of the program folder): a Qt style
// sheet that begins with a header comment naming the skin:
//
//   /* Quorvane skin
//      Name: 青瓷
//      Author: Quorvane
//      Version: 1.0 */
//
// The header is what tells a skin from any other file a path may name; the
// skin kit refuses a file without it. The colour pairs of the sheet (the text
// colour and the background colour that one rule sets together) are what the
// contrast check of the shipped skins reads.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvane::core::settings {

// A colour given as #rgb or #rrggbb in a sheet.
struct SheetColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const SheetColour&, const SheetColour&) = default;
};

// The text colour and the background colour of one rule.
struct ColourPair {
    QString selector;
    SheetColour text;
    SheetColour background;
};

struct SkinHeader {
    QString name;
    QString author;
    QString version;
};

class SkinFile {
  public:
    // The first line of every skin's header comment.
    static inline const QString kMagic = QStringLiteral("Quorvane skin");

    // The skin in a file's UTF-8 text; nullopt when the text does not begin
    // with the skin header (blank space before it allowed) or names no skin.
    static std::optional<SkinFile> parse(const QString& text);

    const SkinHeader& header() const { return header_; }
    const QString& styleSheet() const { return styleSheet_; }
    // The pairs of #-colours that one rule sets together, in file order:
    // `color` with `background` or `background-color`, `color` with
    // `alternate-background-color` (the alternate rows of a grid), and
    // `selection-color` with `selection-background-color`.
    QList<ColourPair> colourPairs() const;

  private:
    SkinHeader header_;
    QString styleSheet_;
};

// #rgb or #rrggbb (case-insensitive); nullopt for anything else.
std::optional<SheetColour> parseSheetColour(const QString& text);

// The contrast ratio of two colours by the relative luminance of the common
// accessibility guidance: (lighter + 0.05) / (darker + 0.05), from 1 to 21.
double contrastRatio(const SheetColour& a, const SheetColour& b);

}  // namespace quorvane::core::settings
