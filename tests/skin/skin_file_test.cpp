// The skin file rules without widgets, and the shipped skins of the program
// folder: each one is a skin, and every colour pair it sets is readable.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/settings/skin_file.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"

namespace quorvane::core::settings {
namespace {

// The readable minimum of text against its background (common accessibility
// guidance for body text).
constexpr double kMinimumContrast = 4.5;

// Builds the comment block that marks a text as a skin: the title line, then Name, Author and
// Version lines, closed so that the style sheet can follow it.
QString header(const QString& name) {
    return "/* Quorvane skin\n   Name: " + name + "\n   Author: 店主\n   Version: 2.1 */\n";
}

TEST(SkinFile, IsKnownByItsHeader) {
    // Blank space before the header is allowed, and the style sheet returned still ends with the
    // rules that follow the header.
    const std::optional<SkinFile> skin =
        SkinFile::parse("\n  " + header("青瓷") + "QWidget { color: #000; }");
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ(skin->header().name, "青瓷");
    EXPECT_EQ(skin->header().author, "店主");
    EXPECT_EQ(skin->header().version, "2.1");
    EXPECT_TRUE(skin->styleSheet().endsWith("QWidget { color: #000; }"));

    const QString notSkins[] = {
        "",
        "QWidget { color: #000; }",                                      // no header
        "/* A style sheet\n   Name: x */ QWidget {}",                    // another comment first
        "/* Quorvane skin\n   Author: x */ QWidget {}",                  // no name
        "/* Quorvane skin\n   Name: x\n QWidget {}",                     // the comment never ends
        "root:x:0:0:root:/root:/bin/bash\n/* Quorvane skin Name: x */",  // not at the start
    };
    for (const QString& text : notSkins) {
        EXPECT_FALSE(SkinFile::parse(text).has_value()) << text.toStdString();
    }
}

TEST(SkinFile, ReadsTheColourPairsOfEachRule) {
    // The commented-out rule must be skipped. QLineEdit sets text only and QMenu uses palette(),
    // which is not a hex colour, so neither of them yields a pair.
    const std::optional<SkinFile> skin = SkinFile::parse(header("x") + R"(
/* QLabel { color: #fff; background: #fff; } is only a comment */
QWidget { background-color: #FFFFFF; color: #000; }
QPushButton:hover { color: #123456 ; border: 1px solid #abc; background: #fedcba; }
QLineEdit { color: #111; }
QTableView { color: #222222; alternate-background-color: #eee; selection-color: #fff;
             selection-background-color: #036; }
QMenu { color: palette(text); background: #fff; }
)");
    ASSERT_TRUE(skin.has_value());
    const QList<ColourPair> pairs = skin->colourPairs();
    // The four pairs are QWidget, the hover button (its border colour is not taken as a
    // background), and two from the grid: its alternate rows and its selection.
    ASSERT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs[0].selector, "QWidget");
    EXPECT_EQ(pairs[0].text, (SheetColour{0, 0, 0}));
    EXPECT_EQ(pairs[0].background, (SheetColour{255, 255, 255}));
    EXPECT_EQ(pairs[1].selector, "QPushButton:hover");
    EXPECT_EQ(pairs[1].text, (SheetColour{0x12, 0x34, 0x56}));
    EXPECT_EQ(pairs[1].background, (SheetColour{0xfe, 0xdc, 0xba}));
    EXPECT_EQ(pairs[2].selector, "QTableView (alternate rows)");
    EXPECT_EQ(pairs[2].background, (SheetColour{0xee, 0xee, 0xee}));
    EXPECT_EQ(pairs[3].selector, "QTableView (selection)");
    EXPECT_EQ(pairs[3].text, (SheetColour{255, 255, 255}));
    // Three-digit colours repeat each digit, so #036 reads as 0, 0x33, 0x66.
    EXPECT_EQ(pairs[3].background, (SheetColour{0, 0x33, 0x66}));
}

TEST(SkinFile, ContrastFollowsRelativeLuminance) {
    // The order of the two colours does not change the ratio, and equal colours give 1. #777777
    // and #767676 on white fall on either side of kMinimumContrast.
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"#000000", "#ffffff", 21.0}, {"#fff", "#000", 21.0},       {"#777777", "#777777", 1.0},
        {"#777777", "#ffffff", 4.48}, {"#767676", "#ffffff", 4.54}, {"#0000ff", "#ffffff", 8.59},
    };
    for (const auto& c : cases) {
        const auto a = parseSheetColour(c.a);
        const auto b = parseSheetColour(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(contrastRatio(*a, *b), c.ratio, 0.01) << c.a << " on " << c.b;
    }
    // Rejected: the empty text, digit counts other than three or six, a non-hex digit, colour
    // names and functions.
    for (const char* bad : {"", "#12", "#12345g", "red", "rgb(0,0,0)", "#1234567"}) {
        EXPECT_FALSE(parseSheetColour(bad).has_value()) << bad;
    }
}

// The shipped skins are the .she files in the skin folder beside the binaries, sorted by name so
// the list and its failures keep a stable order.
QStringList shippedSkinFiles() {
    const QDir folder(QDir(testing::binDir()).filePath("skin"));
    QStringList files;
    for (const QString& name : folder.entryList({"*.she"}, QDir::Files, QDir::Name)) {
        files << folder.filePath(name);
    }
    return files;
}

// An unopenable file gives nullopt, just like a text that is no skin, so one assertion covers
// both. The content is decoded as UTF-8.
std::optional<SkinFile> readSkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return SkinFile::parse(QString::fromUtf8(file.readAll()));
}

TEST(ShippedSkins, ThreeSkinsOneOfThemDarkEveryTextReadable) {
    const QStringList files = shippedSkinFiles();
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    int dark = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const std::optional<SkinFile> skin = readSkin(file);
        ASSERT_TRUE(skin.has_value());
        // A missing name already makes parse fail, so only the author and version are checked
        // here.
        EXPECT_FALSE(skin->header().author.isEmpty());
        EXPECT_FALSE(skin->header().version.isEmpty());
        const QList<ColourPair> pairs = skin->colourPairs();
        // Windows, menus, buttons, fields, grids with their selections,
        // headers, tooltips: far more than a handful of pairs.
        EXPECT_GE(pairs.size(), 20);
        for (const ColourPair& pair : pairs) {
            EXPECT_GE(contrastRatio(pair.text, pair.background), kMinimumContrast)
                << pair.selector.toStdString();
        }
        // The plain window colours come first; a dark skin has light text on them.
        ASSERT_FALSE(pairs.isEmpty());
        ASSERT_EQ(pairs.first().selector, "QWidget");
        const SheetColour black{0, 0, 0};
        // A background closer to black than the text counts as dark. For example, white text on
        // #000 gives 1 against 21.
        if (contrastRatio(pairs.first().background, black) < contrastRatio(pairs.first().text, black)) {
            ++dark;
        }
    }
    // Exactly one of the shipped skins may be dark.
    EXPECT_EQ(dark, 1);
}

}  // namespace
}  // namespace quorvane::core::settings
