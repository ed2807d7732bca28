// The classic control painting through the XPstyle export: which widgets it
// takes over and gives back, the colours it paints in each state (widgets
// rendered offscreen), and the thread-wide switch.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "sysutil/sysutil.h"

namespace {

// Border colour shared by edits, lists, drop-downs, scroll bars and enabled check and radio
// glyphs.
const QColor kBoxBorder(123, 158, 189);
// Border colour of enabled push buttons and text tool buttons.
const QColor kButtonBorder(0, 60, 115);

// winId() gives the widget a native window if it has none yet; the export answers 1 when it takes
// over or gives back that window and 0 otherwise.
int xpStyle(QWidget& widget, int mode) {
    return XPstyle(static_cast<intptr_t>(widget.winId()), mode);
}

// Grabs the widget's own painting without showing it and drops alpha, so pixels compare as plain
// RGB.
QImage render(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The face colour is read from the widget's palette, so expected values follow the platform theme.
QColor face(const QWidget& widget) {
    return widget.palette().color(QPalette::Active, QPalette::Button);
}
// Disabled borders are the face made 32 darker in each channel.
QColor darkFace(const QWidget& widget) {
    const QColor f = face(widget);
    return QColor(f.red() - 32, f.green() - 32, f.blue() - 32);
}
// The Base role, the background of text fields.
QColor window(const QWidget& widget) {
    return widget.palette().color(QPalette::Active, QPalette::Base);
}

// Each channel may differ by up to the tolerance, which absorbs gradient rounding and edge
// smoothing.
bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs the event loop for the given time.
void runEvents(int ms) {
    // Slices of at most 5 ms are processed until the time runs out, so timers and deferred events
    // are delivered.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Every test leaves the thread-wide painting off.
class ClassicStyle : public ::testing::Test {
  protected:
    // A test that fails midway could leave thread-wide painting on; mode 0 with window 0 turns it
    // off before the next test.
    void TearDown() override { XPstyle(0, 0); }
};

// ---- Colours by kind and state -----------------------------------------------

struct Point {
    QPoint at;
    // The expected colour, from the widget (its palette holds the face colour).
    std::function<QColor(const QWidget&)> colour;
};

// One widget kind in one state: its fixed size, a factory whose result the test owns, and the
// pixels to check.
struct LookCase {
    const char* name;
    QSize size;
    std::function<QWidget*()> make;
    std::vector<Point> points;
};

QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}
// Captures the numbers by value, so the colour stays valid after the call returns.
auto fixed(int r, int g, int b) {
    return [=](const QWidget&) { return rgb(r, g, b); };
}

// The optional setter puts the button in a state before it is taken over; the caller owns the
// result.
QPushButton* button(const std::function<void(QPushButton&)>& set = {}) {
    auto* b = new QPushButton(QStringLiteral("确定"));
    if (set) {
        set(*b);
    }
    return b;
}

// A 100 x 30 push button: the ring at x 0, the border at x 1 (corners in the
// face colour), the state gradient from row 2 to row 27, the face from row 4.
std::vector<LookCase> lookCases() {
    // At 100 x 30, rows 2 and 27 are the ends of the gradient, and x 10 stays clear of the border
    // and the centred text.
    const QSize buttonSize(100, 30);
    return {
        {"PushButtonNormal",
         buttonSize,
         [] { return button(); },
         {{{0, 15}, face},
          {{1, 15}, [](const QWidget&) { return kButtonBorder; }},
          {{1, 1}, face},
          {{10, 2}, fixed(255, 255, 255)},
          {{10, 27}, fixed(226, 223, 214)},
          {{10, 4}, fixed(252, 252, 251)},
          {{10, 25}, fixed(236, 235, 230)}}},
        {"PushButtonHot",
         buttonSize,
         [] { return button([](QPushButton& b) { b.setAttribute(Qt::WA_UnderMouse); }); },
         {{{10, 2}, fixed(255, 240, 207)}, {{10, 27}, fixed(229, 151, 0)}, {{10, 4}, fixed(252, 252, 251)}}},
        {"PushButtonPressed",
         buttonSize,
         [] { return button([](QPushButton& b) { b.setDown(true); }); },
         {{{10, 2}, fixed(209, 204, 193)},
          {{10, 27}, fixed(242, 241, 238)},
          {{10, 4}, fixed(231, 227, 222)}}},
        {"PushLikeCheckedButton",
         buttonSize,
         [] {
             // A checked checkable button is drawn sunken like a pressed one, but with its own
             // colours at (2,2) and along the bottom row.
             return button([](QPushButton& b) {
                 b.setCheckable(true);
                 b.setChecked(true);
             });
         },
         {{{2, 2}, fixed(214, 203, 189)}, {{10, 27}, fixed(247, 243, 239)}, {{10, 4}, fixed(231, 227, 222)}}},
        {"DefaultButton",
         buttonSize,
         [] { return button([](QPushButton& b) { b.setDefault(true); }); },
         {{{10, 2}, fixed(206, 231, 255)}, {{10, 27}, fixed(105, 130, 238)}}},
        {"DisabledButton",
         buttonSize,
         [] { return button([](QPushButton& b) { b.setEnabled(false); }); },
         {{{1, 15}, darkFace}, {{10, 2}, fixed(245, 244, 234)}, {{10, 27}, fixed(245, 244, 234)}}},
        {"ToolButtonWithText",
         buttonSize,
         [] {
             // Text only: this kind is taken over and gets the button border, while an icon-only
             // tool button is not taken over.
             auto* t = new QToolButton;
             t->setText(QStringLiteral("查询"));
             t->setToolButtonStyle(Qt::ToolButtonTextOnly);
             return t;
         },
         {{{1, 15}, [](const QWidget&) { return kButtonBorder; }}, {{10, 2}, fixed(255, 255, 255)}}},
        {"LineEdit",
         {120, 24},
         [] { return new QLineEdit; },
         {{{0, 12}, [](const QWidget&) { return kBoxBorder; }}, {{60, 12}, window}}},
        {"ReadOnlyLineEdit",
         {120, 24},
         [] {
             // Read-only text fields are painted in the face colour rather than the field
             // background.
             auto* e = new QLineEdit;
             e->setReadOnly(true);
             return e;
         },
         {{{0, 12}, [](const QWidget&) { return kBoxBorder; }}, {{60, 12}, face}}},
        {"DisabledLineEdit",
         {120, 24},
         [] {
             // Disabled: the border is the dark face and the inside is the face.
             auto* e = new QLineEdit;
             e->setEnabled(false);
             return e;
         },
         {{{0, 12}, darkFace}, {{60, 12}, face}}},
        {"ListView",
         {120, 80},
         [] { return new QListWidget; },
         {{{0, 40}, [](const QWidget&) { return kBoxBorder; }},
          {{119, 40}, [](const QWidget&) { return kBoxBorder; }}}},
        // The drop-down: border, inner frame, and the arrow button at the
        // right edge with the face gradient from its top row.
        {"DropDown",
         {120, 24},
         [] {
             // An item gives the drop-down text, so the arrow button area at x 110 is measured
             // beside it.
             auto* c = new QComboBox;
             c->addItem(QStringLiteral("申通"));
             return c;
         },
         {{{0, 12}, [](const QWidget&) { return kBoxBorder; }},
          {{1, 12}, window},
          {{119, 12}, [](const QWidget&) { return kBoxBorder; }},
          {{110, 3}, fixed(252, 252, 251)}}},
        {"DisabledDropDown",
         {120, 24},
         [] {
             auto* c = new QComboBox;
             c->setEnabled(false);
             return c;
         },
         {{{0, 12}, darkFace}, {{1, 12}, face}, {{110, 3}, fixed(245, 244, 234)}}},
        {"ScrollBar",
         {17, 200},
         [] {
             // A range gives the bar a thumb to paint; the check is on the border at x 0 and the
             // track at x 1.
             auto* s = new QScrollBar(Qt::Vertical);
             s->setRange(0, 100);
             return s;
         },
         {{{0, 100}, [](const QWidget&) { return kBoxBorder; }}, {{1, 100}, window}}},
    };
}

// Each kind is built, sized, taken over and rendered; ASSERT stops the case at once if the kind
// was not taken over.
TEST_F(ClassicStyle, PaintsEachKindInTheColoursOfItsState) {
    for (const LookCase& c : lookCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget(c.make());
        widget->setFixedSize(c.size);
        ASSERT_EQ(xpStyle(*widget, 1), 1);
        const QImage image = render(*widget);
        for (const Point& p : c.points) {
            // The expected colour is computed from this widget, so palette-based colours match its
            // own palette.
            const QColor expected = p.colour(*widget);
            const QColor seen = image.pixelColor(p.at);
            EXPECT_TRUE(near(seen, expected, 1))
                << "at (" << p.at.x() << "," << p.at.y() << ") seen " << seen.name().toStdString()
                << " expected " << expected.name().toStdString();
        }
    }
}

// The first pixel of the row that is not the background, from the left.
QColor firstMark(const QImage& image, int row, const QColor& background) {
    // Scans left to right and returns the background when the whole row is plain.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, row) != background) {
            return image.pixelColor(x, row);
        }
    }
    return background;
}

// Both edges of the area are included.
int countNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return n;
}

// The glyph's left edge must be the box border (the dark face when disabled), and green pixels in
// the first 24 x 24 must appear exactly when the box is checked.
TEST_F(ClassicStyle, CheckAndRadioGlyphsAreBorderedInTheBoxColours) {
    struct GlyphCase {
        const char* name;
        std::function<QAbstractButton*()> make;
        bool enabled;
        bool marked;
        // The circle's edge is smoothed, so its outermost pixel is a blend.
        int borderTolerance = 0;
    };
    const std::vector<GlyphCase> cases = {
        {"CheckBox", [] { return new QCheckBox(QStringLiteral("保存密码")); }, true, false},
        {"CheckedCheckBox",
         [] {
             auto* b = new QCheckBox(QStringLiteral("保存密码"));
             b->setChecked(true);
             return b;
         },
         true, true},
        {"DisabledCheckBox",
         [] {
             auto* b = new QCheckBox(QStringLiteral("保存密码"));
             b->setEnabled(false);
             return b;
         },
         false, false},
        {"CheckedRadio",
         [] {
             auto* b = new QRadioButton(QStringLiteral("退出程序"));
             b->setChecked(true);
             return b;
         },
         true, true, 60},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QAbstractButton> b(c.make());
        b->setFixedSize(120, 24);
        ASSERT_EQ(xpStyle(*b, 1), 1);
        const QImage image = render(*b);
        // The corner pixel lies outside the glyph and the text, so it stands for the background.
        const QColor background = image.pixelColor(0, 0);
        // Row 12 is the middle of the 24-pixel height, so the first non-background pixel is the
        // glyph's left border.
        const QColor border = firstMark(image, 12, background);
        EXPECT_TRUE(near(border, c.enabled ? kBoxBorder : darkFace(*b), c.borderTolerance))
            << border.name().toStdString();
        // The mark is drawn in green inside the glyph, never outside it.
        const int marks = countNear(image, QRect(0, 0, 24, 24), QColor(33, 161, 33), 40);
        // The wide tolerance of 40 catches smoothed pixels of the mark; only presence or absence
        // is compared.
        EXPECT_EQ(marks > 0, c.marked) << marks;
    }
}

// Row 60 crosses the left frame line, which must be light grey; the caption in the top 24 rows
// must have blue pixels and no near-black ones.
TEST_F(ClassicStyle, GroupBoxHasALightFrameAndABlueCaption) {
    QGroupBox group(QStringLiteral("用户设置区"));
    group.setFixedSize(200, 100);
    ASSERT_EQ(xpStyle(group, 1), 1);
    const QImage image = render(group);
    const QColor background = group.palette().color(QPalette::Window);
    EXPECT_EQ(firstMark(image, 60, background), QColor(191, 184, 191));
    EXPECT_GT(countNear(image, QRect(0, 0, 200, 24), QColor(0, 70, 213), 30), 10);
    EXPECT_EQ(countNear(image, QRect(0, 0, 200, 24), Qt::black, 60), 0);
}

// The up-down reads as one control with its box: one border around both, no
// border line between the field and the arrows.
TEST_F(ClassicStyle, UpDownIsJoinedToItsBox) {
    QSpinBox spin;
    spin.setFixedSize(100, 24);
    ASSERT_EQ(xpStyle(spin, 1), 1);
    const QImage image = render(spin);
    for (int y : {6, 17}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixelColor(0, y), kBoxBorder);
        EXPECT_EQ(image.pixelColor(99, y), kBoxBorder);
        // Every pixel between the two outer borders differs from the border colour, so no divider
        // separates field and arrows.
        for (int x = 1; x < 99; ++x) {
            EXPECT_NE(image.pixelColor(x, y), kBoxBorder) << "a border line at x " << x;
        }
    }
    // The arrow buttons carry the flat face at the right.
    EXPECT_TRUE(near(image.pixelColor(97, 2), QColor(252, 252, 251), 2));
    // The top border runs across the middle of the control as well.
    EXPECT_EQ(image.pixelColor(50, 0), kBoxBorder);
}

// ---- What is taken over --------------------------------------------------------

TEST_F(ClassicStyle, OneWindowIsTakenOverAndGivenBackOnce) {
    // Taking over a window already taken gives 0, and giving back one not taken gives 0.
    QPushButton b(QStringLiteral("确定"));
    EXPECT_EQ(xpStyle(b, 1), 1);
    EXPECT_EQ(xpStyle(b, 1), 0);
    EXPECT_EQ(xpStyle(b, 0), 1);
    EXPECT_EQ(xpStyle(b, 0), 0);
    // Any non-zero mode takes one window over.
    EXPECT_EQ(xpStyle(b, 7), 1);
    EXPECT_EQ(xpStyle(b, 0), 1);
    // A number that is no window.
    EXPECT_EQ(XPstyle(0x7fff1234, 1), 0);
}

// Kinds the painting does not handle are refused (0); the painted ones are taken over (1).
TEST_F(ClassicStyle, OnlyThePaintedKindsAreTakenOver) {
    struct KindCase {
        const char* name;
        std::function<QWidget*()> make;
        int result;
    };
    const std::vector<KindCase> cases = {
        {"EditableComboBox",
         [] {
             auto* c = new QComboBox;
             c->setEditable(true);
             return c;
         },
         0},
        {"DateEditWithArrows", [] { return new QDateEdit; }, 0},
        {"DateEditWithPopup",
         [] {
             auto* d = new QDateEdit;
             d->setCalendarPopup(true);
             return d;
         },
         1},
        {"ProgressBar", [] { return new QProgressBar; }, 0},
        {"Slider", [] { return new QSlider; }, 0},
        {"TabBar", [] { return new QTabBar; }, 0},
        {"PlainWidget", [] { return new QWidget; }, 0},
        {"IconOnlyToolButton", [] { return new QToolButton; }, 0},
        {"ToolBarButton",
         [] {
             auto* t = new QToolButton;
             t->setText(QStringLiteral("刷新"));
             t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
             t->setAutoRaise(true);
             return t;
         },
         0},
        {"LineEditWithoutFrame",
         [] {
             auto* e = new QLineEdit;
             e->setFrame(false);
             return e;
         },
         0},
        {"PlainTextEdit", [] { return new QPlainTextEdit; }, 1},
        {"SpinBox", [] { return new QSpinBox; }, 1},
        {"MonthCalendar", [] { return new QCalendarWidget; }, 1},
        {"GroupBox", [] { return new QGroupBox; }, 1},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget(c.make());
        EXPECT_EQ(xpStyle(*widget, 1), c.result);
        // Giving back returns the same as taking over did: 1 for a taken window, 0 for one never
        // taken.
        EXPECT_EQ(xpStyle(*widget, 0), c.result);
    }
}

// Both a widget on the application style and one with its own style must return to the same style
// object and the same pixels.
TEST_F(ClassicStyle, AWindowGivenBackLooksExactlyAsBefore) {
    QPushButton plain(QStringLiteral("确定"));
    QComboBox ownStyle;
    ownStyle.addItem(QStringLiteral("申通"));
    // setStyle does not take ownership, so the unique_ptr keeps the style object.
    std::unique_ptr<QStyle> windowsStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ownStyle.setStyle(windowsStyle.get());
    for (QWidget* w : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&ownStyle)}) {
        w->setFixedSize(100, 28);
        QStyle* before = w->style();
        const QImage original = render(*w);
        ASSERT_EQ(xpStyle(*w, 1), 1);
        // Taking over must visibly change the painting, or the final comparison would prove
        // nothing.
        EXPECT_NE(render(*w), original);
        ASSERT_EQ(xpStyle(*w, 0), 1);
        EXPECT_EQ(w->style(), before);
        EXPECT_EQ(render(*w), original);
    }
    // Giving back must not leave the plain button marked as having a style set on it.
    EXPECT_FALSE(plain.testAttribute(Qt::WA_SetStyle));
}

// Only the group box itself changes style; the child button keeps its own.
TEST_F(ClassicStyle, OneWindowLeavesItsChildrenAlone) {
    QGroupBox group(QStringLiteral("分组"));
    auto* child = new QPushButton(QStringLiteral("确定"), &group);
    QStyle* before = child->style();
    ASSERT_EQ(xpStyle(group, 1), 1);
    EXPECT_EQ(child->style(), before);
    EXPECT_NE(group.style(), before);
    EXPECT_EQ(xpStyle(group, 0), 1);
}

// A box's own scroll bars and a month calendar's inner widgets are painted
// with their control and go back with it.
TEST_F(ClassicStyle, PartsArePaintedWithTheirControlAndGoBackWithIt) {
    QListWidget list;
    QCalendarWidget calendar;
    QWidget* scrollBar = list.verticalScrollBar();
    // The month-back arrow is a calendar-internal widget found by its object name.
    auto* previousMonth = calendar.findChild<QWidget*>(QStringLiteral("qt_calendar_prevmonth"));
    ASSERT_NE(previousMonth, nullptr);
    // Style of the scroll bar before any take over, to compare against after giving back.
    QStyle* plain = scrollBar->style();

    ASSERT_EQ(xpStyle(list, 1), 1);
    ASSERT_EQ(xpStyle(calendar, 1), 1);
    EXPECT_EQ(scrollBar->style(), list.style());
    EXPECT_EQ(previousMonth->style(), calendar.style());
    EXPECT_NE(calendar.style(), plain);
    // The calendar's month arrows are flat arrow buttons framed in the
    // scroll-part colour.
    previousMonth->resize(24, 20);
    // The arrow's left edge at mid-height shows the frame colour.
    EXPECT_EQ(render(*previousMonth).pixelColor(0, 10), QColor(239, 239, 231));

    ASSERT_EQ(xpStyle(list, 0), 1);
    ASSERT_EQ(xpStyle(calendar, 0), 1);
    EXPECT_EQ(scrollBar->style(), plain);
    EXPECT_EQ(previousMonth->style(), plain);
}

// ---- The whole interface thread ----------------------------------------------

TEST_F(ClassicStyle, ThreadWideReturnValues) {
    // The thread-wide switch answers 1 only when its state changes, and modes other than 0 and 1
    // are refused.
    EXPECT_EQ(XPstyle(0, 0), 0);  // off when off
    EXPECT_EQ(XPstyle(0, 1), 1);
    EXPECT_EQ(XPstyle(0, 1), 0);  // on twice
    EXPECT_EQ(XPstyle(0, 2), 0);  // no such mode
    EXPECT_EQ(XPstyle(0, -1), 0);
    EXPECT_EQ(XPstyle(0, 0), 1);
    EXPECT_EQ(XPstyle(0, 0), 0);
}

// Windows already open, windows opened later and controls added later are all styled, except kinds
// not painted, such as the progress bar.
TEST_F(ClassicStyle, ThreadWideStylesEveryWindowNowAndLater) {
    auto top = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(top.get());
    auto* existing = new QPushButton(QStringLiteral("确定"));
    auto* edit = new QLineEdit;
    auto* bar = new QProgressBar;
    layout->addWidget(existing);
    layout->addWidget(edit);
    layout->addWidget(bar);
    top->show();
    QStyle* plainStyle = existing->style();

    ASSERT_EQ(XPstyle(0, 1), 1);
    EXPECT_NE(existing->style(), plainStyle);
    EXPECT_NE(edit->style(), plainStyle);
    EXPECT_EQ(bar->style(), plainStyle);
    QStyle* classic = existing->style();

    // A control created later in an open window, and a new window.
    auto* later = new QCheckBox(QStringLiteral("保存密码"));
    layout->addWidget(later);
    later->show();
    QComboBox newWindow;
    newWindow.show();
    // Gives the newly shown widgets time to pick up the classic style before the checks.
    runEvents(20);
    EXPECT_EQ(later->style(), classic);
    EXPECT_EQ(newWindow.style(), classic);
    // A single window given back while the thread is on stays given back.
    EXPECT_EQ(xpStyle(*edit, 0), 1);
    EXPECT_EQ(edit->style(), plainStyle);

    // Turning the switch off returns every styled window to the plain style.
    ASSERT_EQ(XPstyle(0, 0), 1);
    for (QWidget* w :
         {static_cast<QWidget*>(existing), static_cast<QWidget*>(later), static_cast<QWidget*>(&newWindow)}) {
        EXPECT_EQ(w->style(), plainStyle);
    }
}

TEST_F(ClassicStyle, DestroyingTheLastStyledWindowTurnsThreadWidePaintingOff) {
    auto top = std::make_unique<QWidget>();
    auto* b = new QPushButton(QStringLiteral("确定"), top.get());
    top->show();
    ASSERT_EQ(XPstyle(0, 1), 1);
    // The button has been styled, so destroying it removes a styled window.
    ASSERT_NE(b->style(), QApplication::style());
    // Destroys the top window and its button, the only styled windows, which turns thread-wide
    // painting off.
    top.reset();
    // Already off: turning it off does nothing, and later windows stay plain.
    EXPECT_EQ(XPstyle(0, 0), 0);
    QPushButton after(QStringLiteral("取消"));
    after.show();
    runEvents(20);
    // The later button keeps the application style, so the switch really is off.
    EXPECT_EQ(after.style(), QApplication::style());
    // The switch can be turned on again afterwards; TearDown turns it back off.
    EXPECT_EQ(XPstyle(0, 1), 1);
}

// A pressed scroll bar repaints every 20 ms while held, and stops on release.
TEST_F(ClassicStyle, PressedScrollBarRepaintsOnlyWhileHeld) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 10);
    bar.setPageStep(1000);  // the thumb fills the bar: a press holds it still
    bar.setFixedSize(17, 200);
    bar.show();
    // Lets the bar be shown and laid out before it is taken over.
    runEvents(20);
    ASSERT_EQ(xpStyle(bar, 1), 1);

    // Counts paint events without blocking them, since the filter returns false.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    bar.installEventFilter(&counter);
    // The middle of the 17 x 200 bar, on the thumb that fills it.
    const QPointF centre(8, 100);
    QMouseEvent press(QEvent::MouseButtonPress, centre, bar.mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    runEvents(200);
    // 200 ms at 20 ms a repaint is about ten; four leaves room for a slow event loop.
    EXPECT_GE(counter.paints, 4);

    QMouseEvent release(QEvent::MouseButtonRelease, centre, bar.mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &release);
    runEvents(30);
    // The count is reset 30 ms after the release, so repaints already queued then are not counted;
    // at most one more may follow.
    counter.paints = 0;
    runEvents(200);
    EXPECT_LE(counter.paints, 1);
}

}  // namespace
