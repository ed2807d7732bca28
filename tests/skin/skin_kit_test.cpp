// Skin.so on real widgets: a shipped skin changes what a window shows, a
// second skin replaces the first, detaching brings back the look from before,
// and a file that is no skin changes nothing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/settings/skin_file.h"
#include "core/text/gbk_text.h"
#include "quorvane_modules.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

using core::settings::ColourPair;
using core::settings::SkinFile;

class SkinKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetUp uses ASSERT, so a missing library or entry point stops the test here, before the
        // test body runs, and the loader's error text is printed.
        kit_.setFileName(QDir(binDir()).filePath("Skin.so"));
        ASSERT_TRUE(kit_.load()) << kit_.errorString().toStdString();
        // Each resolved symbol is cast to the type of the matching declaration in
        // quorvane_modules.h, so every call below is checked against that signature.
        attach_ = reinterpret_cast<decltype(&::SkinH_AttachEx)>(kit_.resolve("SkinH_AttachEx"));
        detach_ = reinterpret_cast<decltype(&::SkinH_Detach)>(kit_.resolve("SkinH_Detach"));
        aero_ = reinterpret_cast<decltype(&::SkinH_SetAero)>(kit_.resolve("SkinH_SetAero"));
        ASSERT_TRUE(attach_ && detach_ && aero_);
        // The program's own sheet before any skin: detaching must bring it back.
        qApp->setStyleSheet(kPlainSheet);

        window_.setWindowTitle(QStringLiteral("皮肤"));
        auto* centre = new QWidget(&window_);
        auto* layout = new QVBoxLayout(centre);
        label_ = new QLabel(QStringLiteral("订单编号"), centre);
        button_ = new QPushButton(QStringLiteral("确定(&O)"), centre);
        // look() samples the button at its middle column, 4 pixels from the top; the minimum size
        // keeps that point inside the button's own fill.
        button_->setMinimumSize(160, 40);
        grid_ = new QTableWidget(3, 2, centre);
        // The extra height leaves viewport below the three rows, where look() takes its grid
        // sample 4 pixels in from the bottom-right corner.
        grid_->setMinimumHeight(200);
        layout->addWidget(label_);
        layout->addWidget(button_);
        layout->addWidget(grid_);
        window_.setCentralWidget(centre);
        window_.resize(400, 360);
        window_.show();
    }
    void TearDown() override {
        // TearDown detaches even when the test already has; the first test shows that a detach
        // with no skin attached still returns 1. It then clears the application sheet so no look
        // carries over to the next test.
        detach_();
        qApp->setStyleSheet(QString());
    }

    // The entry point takes a char path, so the QString is converted to GBK bytes; the second
    // argument is an empty string. The tests expect 1 when a skin is taken and 0 when it is not.
    int attach(const QString& path) { return attach_(core::text::toGbk(path).constData(), ""); }
    static QString skinPath(const QString& name) { return QDir(binDir()).filePath("skin/" + name); }
    // Expected values come from parsing the shipped file with the program's own SkinFile parser,
    // read as UTF-8, rather than from colours written into the test.
    static SkinFile skin(const QString& name) {
        QFile file(skinPath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return SkinFile::parse(QString::fromUtf8(file.readAll())).value();
    }
    static QColor colourOf(const core::settings::SheetColour& colour) {
        return QColor(colour.red, colour.green, colour.blue);
    }
    // The selector must match the rule's text exactly, so the grid rule is looked up by its full
    // comma list. If nothing matches, a failure is recorded and a default pair is returned so the
    // rest of the test still runs.
    static ColourPair pairOf(const SkinFile& skin, const QString& selector) {
        for (const ColourPair& pair : skin.colourPairs()) {
            if (pair.selector == selector) {
                return pair;
            }
        }
        ADD_FAILURE() << "no rule " << selector.toStdString();
        return {};
    }

    // What the window shows now: the colour in the middle of the button and in
    // an empty part of the grid, and the label's text colour.
    struct Look {
        QColor button;
        QColor grid;
        QColor labelText;
        // A defaulted comparison lets EXPECT_EQ and EXPECT_NE compare whole looks at once.
        bool operator==(const Look&) const = default;
    };
    Look look() {
        // Pending events are processed first so that a sheet change is applied to the widgets
        // before they are rendered with grab(); the label's colour is read from its palette rather
        // than from pixels.
        QApplication::processEvents();
        const QImage buttonImage = button_->grab().toImage();
        const QImage gridImage = grid_->viewport()->grab().toImage();
        return {buttonImage.pixelColor(buttonImage.width() / 2, 4),
                gridImage.pixelColor(gridImage.width() - 4, gridImage.height() - 4),
                label_->palette().color(label_->foregroundRole())};
    }

    // The dark red label colour marks the sheet that was in place before any skin; the first test
    // checks it and every detach must bring it back.
    static inline const QString kPlainSheet = QStringLiteral("QLabel { color: #7a1f1f; }");
    QLibrary kit_;
    decltype(&::SkinH_AttachEx) attach_ = nullptr;
    decltype(&::SkinH_Detach) detach_ = nullptr;
    decltype(&::SkinH_SetAero) aero_ = nullptr;
    QMainWindow window_;
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// For each shipped skin the attached library must set the application sheet to the parsed sheet,
// and the button fill, grid background and label text must equal the colours of the QPushButton,
// view and QWidget rules. Detaching then restores kPlainSheet and the plain look before the next
// skin is tried.
TEST_F(SkinKitTest, EachShippedSkinChangesTheWindowsAndDetachingRestoresThem) {
    const Look plain = look();
    EXPECT_EQ(plain.labelText, QColor("#7a1f1f"));
    for (const QString name : {"qingci.she", "shuimo.she", "yese.she"}) {
        // SCOPED_TRACE tags every failure inside the loop with the skin's file name.
        SCOPED_TRACE(name.toStdString());
        const SkinFile expected = skin(name);
        ASSERT_EQ(attach(skinPath(name)), 1);
        EXPECT_EQ(qApp->styleSheet(), expected.styleSheet());
        const Look skinned = look();
        EXPECT_EQ(skinned.button, colourOf(pairOf(expected, "QPushButton").background));
        EXPECT_EQ(
            skinned.grid,
            colourOf(
                pairOf(expected, "QTableView, QTableWidget, QListView, QListWidget, QTreeView").background));
        EXPECT_EQ(skinned.labelText, colourOf(pairOf(expected, "QWidget").text));

        ASSERT_EQ(detach_(), 1);
        EXPECT_EQ(qApp->styleSheet(), kPlainSheet);
        EXPECT_EQ(look(), plain);
    }
    // After the loop no skin is attached, so this detach has nothing to undo and must still return
    // 1 and leave the look unchanged.
    EXPECT_EQ(detach_(), 1) << "detaching without a skin changes nothing";
    EXPECT_EQ(look(), plain);
}

// Detaching after two attaches must return to the plain look, not to the first skin, so the
// library keeps the sheet from before the first skin rather than the one it replaced.
TEST_F(SkinKitTest, ASecondSkinReplacesTheFirstAndDetachGoesBackToThePlainLook) {
    const Look plain = look();
    ASSERT_EQ(attach(skinPath("qingci.she")), 1);
    const Look first = look();
    ASSERT_EQ(attach(skinPath("yese.she")), 1);
    const Look second = look();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.button, colourOf(pairOf(skin("yese.she"), "QPushButton").background));
    ASSERT_EQ(detach_(), 1);
    EXPECT_EQ(look(), plain) << "not the first skin: the look from before any skin";
}

// Each path in the list must return 0 and leave the application sheet untouched, both when no skin
// is attached and while shuimo is attached.
TEST_F(SkinKitTest, AFileThatIsNoSkinChangesNothing) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    QFile shipped(skinPath("qingci.she"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray skinText = shipped.readAll();
    // The list covers a missing file, a folder, an empty file, a sheet without the skin header,
    // the shipped skin re-encoded as GBK, and a path that climbs out of the skin folder with "..".
    const QString notSkins[] = {
        dir.filePath("missing.she"),
        dir.path(),                                                        // a folder
        write("empty.she", ""),                                            // nothing in it
        write("plain.she", "QWidget { background: #ff0000; }"),            // a sheet without the header
        write("gbk.she", core::text::toGbk(QString::fromUtf8(skinText))),  // not UTF-8
        QDir(binDir()).filePath("skin/../../../../../../../../../../../etc/passwd"),
    };
    // Unskinned, and with a skin attached: either way the look stays.
    for (const bool skinned : {false, true}) {
        // On the second pass a real skin is attached first, so a rejected attach must also leave
        // an existing skin in place.
        if (skinned) {
            ASSERT_EQ(attach(skinPath("shuimo.she")), 1);
        }
        const QString sheet = qApp->styleSheet();
        const Look before = look();
        for (const QString& path : notSkins) {
            EXPECT_EQ(attach(path), 0) << path.toStdString();
            EXPECT_EQ(qApp->styleSheet(), sheet) << path.toStdString();
        }
        // A null path and a null second argument are rejected the same way.
        EXPECT_EQ(attach_(nullptr, nullptr), 0);
        EXPECT_EQ(look(), before);
    }
    // Shuimo stayed attached through every rejected attach, so this one detach must bring back
    // kPlainSheet.
    ASSERT_EQ(detach_(), 1);
    EXPECT_EQ(qApp->styleSheet(), kPlainSheet);
}

// Every aero call returns 1, whether it turns the effect on or off, while the look, the
// translucency attribute and the window opacity stay as they were.
TEST_F(SkinKitTest, TheAeroRequestIsAnsweredAndLeavesTheWindowsAsTheyAre) {
    const Look plain = look();
    const bool translucent = window_.testAttribute(Qt::WA_TranslucentBackground);
    EXPECT_EQ(aero_(1), 1);
    EXPECT_EQ(aero_(0), 1);
    EXPECT_EQ(aero_(1), 1);
    EXPECT_EQ(look(), plain);
    EXPECT_EQ(window_.testAttribute(Qt::WA_TranslucentBackground), translucent);
    EXPECT_EQ(window_.windowOpacity(), 1.0);
}

}  // namespace
}  // namespace quorvane::testing
