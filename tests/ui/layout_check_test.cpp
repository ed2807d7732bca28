// Every window opened on real widgets, laid out, and checked for texts that do
// not fit their controls and for controls lying on top of each other. The
// same binary runs a second time with QT_SCALE_FACTOR=2.
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "accounts/shop_browser_chooser.h"
#include "order_windows/entry_window.h"
#include "order_windows/modification_window.h"
#include "settings/operator_window.h"
#include "settings/settings_window.h"
#include "shell/exit_confirmation.h"
#include "shell/first_run_window.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "shipping/carrier_edit_window.h"
#include "shipping/carrier_window.h"
#include "shipping/shipment_window.h"
#include "support/order_fixture.h"

namespace quorvane::testing {
namespace {

// Controls that lie over others on purpose, by object name.
struct MeantOverlap {
    // Lays out every window of the program on real widgets, under the desktop font and under one
    // 1.25 times larger, and looks for texts wider than their controls, children reaching outside
    // their parent, and sibling controls that intersect. layoutProblems shows a window and hands
    // it to collect, which walks the visible children recursively but does not look inside Qt's
    // composite controls. neededWidth works out the width a label's or button's text needs from
    // font metrics and style metrics. Controls listed in kMeantOverlaps are excused from the
    // overlap and overhang checks, and EXPECT_FITS reports all problems of a window in one failure
    // with its scale and font.
    const char* name;
    const char* reason;
};
constexpr MeantOverlap kMeantOverlaps[] = {
    {"图片框1", "the main window's picture box floats over the line grid's last columns"},
    {"进度条1", "the progress bar covers the status part it reports in while it runs"},
    {"图片框6", "the login's busy indicator shows beside the check boxes only while the login is checked"},
    {"列表框1", "the product, carrier and name pickers drop down over the boxes below the one typed in"},
};

// A listed control is excused both from reaching outside its parent and from every overlap it
// takes part in.
bool meantToOverlap(const QWidget* w) {
    for (const MeantOverlap& meant : kMeantOverlaps) {
        if (w->objectName() == QString::fromUtf8(meant.name)) {
            return true;
        }
    }
    return false;
}

// A pair is excused when either of its two controls is listed.
bool meantToOverlap(const QWidget* a, const QWidget* b) {
    return meantToOverlap(a) || meantToOverlap(b);
}

// Widgets Qt builds inside its own controls are laid out by Qt; only the
// controls the windows place are checked.
bool composite(const QWidget* w) {
    // Scroll areas, combo boxes, spin boxes and menus: their inner widgets are neither compared
    // with each other nor walked.
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QMenu*>(w);
}

// For example "QLabel '标签1' 10,20 80x16": class, object name, position and size.
QString describe(const QWidget* w) {
    return QStringLiteral("%1 '%2' %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

int widestLine(const QFontMetrics& metrics, QString text) {
    // Drops each mnemonic &, but not one that is followed by another &: "取消(&C)" becomes "取消(C)",
    // and "&&" leaves a single "&".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    // In multi-line text the widest line decides.
    for (const QString& line : text.split('\n')) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The width a control needs to show its whole text, 0 when it shows none.
int neededWidth(const QWidget* w) {
    // The widget's own font is used, so the enlarged application font is taken into account.
    const QFontMetrics metrics = w->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Wrapping or rich text has no single-line width to compare against, so it is never
        // reported.
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) {
            return 0;
        }
        // Whatever the frame takes from the width is added back to the text width.
        const int frame = label->width() - label->contentsRect().width();
        return widestLine(metrics, label->text()) + frame + 2 * label->margin() + qMax(0, label->indent());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) {
            return 0;
        }
        const int text = widestLine(metrics, button->text());
        QStyle* style = button->style();
        if (qobject_cast<const QCheckBox*>(w)) {
            return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        }
        if (qobject_cast<const QRadioButton*>(w)) {
            return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        }
        if (qobject_cast<const QPushButton*>(w)) {
            // An icon adds its width plus 4 to the text.
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // The padding the style gives a button's text: its margin and frame.
            return text + icon + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                   2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        }
    }
    // Other widgets need 0, so they are never reported as clipped.
    return 0;
}

void collect(const QWidget* parent, QStringList& problems) {
    // Separate windows and hidden children are skipped, so controls shown only in some states are
    // checked only while they are visible.
    QList<const QWidget*> shown;
    for (const QObject* object : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(object);
        if (w && !w->isWindow() && w->isVisible()) {
            shown << w;
        }
    }
    for (const QWidget* w : shown) {
        const int needed = neededWidth(w);
        if (needed > w->width()) {
            problems << QStringLiteral("text clipped (needs %1): %2").arg(needed).arg(describe(w));
        }
        // Inside composite controls Qt places the children itself, so they are not checked for
        // overhang.
        if (!composite(parent) && !parent->rect().contains(w->geometry()) && !meantToOverlap(w)) {
            problems << QStringLiteral("reaches outside %1: %2").arg(describe(parent), describe(w));
        }
    }
    if (composite(parent)) {
        return;
    }
    // Each unordered pair of siblings is compared once.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()) &&
                !meantToOverlap(shown[i], shown[j])) {
                problems << QStringLiteral("overlap: %1 and %2").arg(describe(shown[i]), describe(shown[j]));
            }
        }
    }
    for (const QWidget* w : shown) {
        if (!composite(w)) {
            collect(w, problems);
        }
    }
}

// Shows the window, lets its layouts settle and lists what does not fit.
QStringList layoutProblems(QWidget& window) {
    // The window has to be exposed, and its posted layout events processed, before geometry is
    // real.
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QStringList problems;
    collect(&window, problems);
    return problems;
}

// The do-while makes the macro a single statement, so it can follow an if without braces.
#define EXPECT_FITS(window)                                                                           \
    do {                                                                                              \
        const QStringList problems = layoutProblems(window);                                          \
        EXPECT_TRUE(problems.isEmpty()) << (window).objectName().toStdString() << " at scale "        \
                                        << qEnvironmentVariable("QT_SCALE_FACTOR", "1").toStdString() \
                                        << ", font " << QApplication::font().toString().toStdString() \
                                        << ":\n  " << problems.join("\n  ").toStdString();            \
    } while (false)

// The desktop's font as it is, and one size larger as an operator who
// enlarged the desktop's texts has it: the windows are built in that font.
class LayoutCheckTest : public ShellFixture, public ::testing::WithParamInterface<double> {
  protected:
    // The font is scaled before ShellFixture::SetUp so every window built afterwards uses it. A
    // font given in points is scaled in points (9pt becomes 11.25pt); otherwise the pixel size is
    // scaled and rounded (12px becomes 15px).
    void SetUp() override {
        desktopFont_ = QApplication::font();
        QFont font = desktopFont_;
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * GetParam());
        } else {
            font.setPixelSize(qRound(font.pixelSize() * GetParam()));
        }
        QApplication::setFont(font);
        ShellFixture::SetUp();
        makeShell();
        // The server keys are written so that logIn() can start the shell against the scratch
        // server.
        writeServerConfig(scratch_->params());
        // The longest labels the settings window stores for the product
        // fields (what it writes for boxes left empty).
        db::Query q = db_.run(
            "insert into `setup` (`projet`, `value`) values ('system', "
            "'1|0|0|||产品分类|产品规格|产品颜色|很好的买家哦，感谢您的光临！|请设置公司名称||请设置公司网址'"
            ")");
        ASSERT_TRUE(q.ok()) << q.error().toStdString();
        addOperator("boss", "pw", "老板", true);
    }
    // The desktop font is restored only after the fixture is torn down, so the next parameter
    // starts from the real font.
    void TearDown() override {
        ShellFixture::TearDown();
        QApplication::setFont(desktopFont_);
    }
    void logIn() {
        startAndLogIn("boss", "pw");
        ASSERT_TRUE(context().currentOperator().loggedIn());
    }

    QFont desktopFont_;
};

// Two runs of every test: DesktopFont at 1.0 and LargerFont at 1.25.
INSTANTIATE_TEST_SUITE_P(Fonts, LayoutCheckTest, ::testing::Values(1.0, 1.25),
                         [](const ::testing::TestParamInfo<double>& fontCase) {
                             return std::string(fontCase.param == 1.0 ? "DesktopFont" : "LargerFont");
                         });

TEST_P(LayoutCheckTest, TheStartWindowsFitTheirTexts) {
    shell::FirstRunWindow firstRun(context());
    EXPECT_FITS(firstRun);
    shell::LoginWindow login(context(), shell(), nullptr);
    EXPECT_FITS(login);
}

TEST_P(LayoutCheckTest, TheMainWindowAndItsDialogsFitTheirTexts) {
    logIn();
    shell::MainWindow& main = shell().mainWindow();
    EXPECT_FITS(main);
    shell::ExitConfirmation exit(context(), &main);
    EXPECT_FITS(exit);
    settings::SettingsWindow settingsWindow(context(), &main);
    EXPECT_FITS(settingsWindow);
    settings::OperatorWindow operators(context(), &main);
    EXPECT_FITS(operators);
    accounts::ShopBrowserChooser chooser(context(), {}, &main);
    EXPECT_FITS(chooser);
}

TEST_P(LayoutCheckTest, TheOrderWindowsFitTheirTexts) {
    logIn();
    // An order is needed for the modification window to load.
    const QString orderId = insertOrder(db_, {});
    ASSERT_FALSE(orderId.isEmpty());
    orders::EntryWindow entry(context(), [](const QString&) {});
    EXPECT_FITS(entry);
    orders::ModificationWindow modification(context(), orderId, [](const QString&) {});
    ASSERT_TRUE(modification.load());
    EXPECT_FITS(modification);
}

TEST_P(LayoutCheckTest, TheShippingWindowsFitTheirTexts) {
    logIn();
    const QString orderId = insertOrder(db_, {});
    shipping::CarrierWindow carriers(context(), nullptr);
    EXPECT_FITS(carriers);
    shipping::CarrierEditWindow carrierEdit(context(), true, QString(), nullptr);
    EXPECT_FITS(carrierEdit);
    shipping::ShipmentWindow shipments(
        context(), [orderId] { return orderId; }, nullptr);
    // The shipment window is checked once at rest and again in editing mode, after addAction.
    shipments.reset();
    EXPECT_FITS(shipments);
    shipments.addAction()->trigger();
    ASSERT_TRUE(shipments.editing());
    EXPECT_FITS(shipments);
}

}  // namespace
}  // namespace quorvane::testing
