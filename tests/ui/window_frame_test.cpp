// The sizing and placing of dialogs, and message boxes wide enough for their
// titles, on real widgets.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/widget_prompts.h"
#include "ui/window_frame.h"

namespace quorvane {
namespace {

// A dialog holding one label of this text.
struct LabelDialog {
    // window is declared before label, so it already exists when the initializer gives it to the
    // label as parent; the layout then places the label.
    explicit LabelDialog(const QString& text) : label(new QLabel(text, &window)) {
        (new QVBoxLayout(&window))->addWidget(label);
    }
    QWidget window;
    QLabel* label;
};

TEST(WindowFrame, AFixedWindowKeepsItsNominalSizeOrGrowsToItsTexts) {
    LabelDialog small(QStringLiteral("确定"));
    // A text that fits leaves the nominal 300×200 unchanged; equal minimum and maximum sizes, no
    // maximize button and the fixed-size hint together make the window fixed.
    ui::fixSizeToContents(&small.window, QSize(300, 200));
    EXPECT_EQ(small.window.size(), QSize(300, 200));
    EXPECT_EQ(small.window.minimumSize(), small.window.maximumSize()) << "fixed";
    EXPECT_FALSE(small.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(small.window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));

    // Sixty wide characters need more than 300 pixels, so only the width grows; once shown and
    // laid out, the label must be at least as wide as the text's advance.
    const QString longText(60, QChar(0x8BA2));  // sixty times 订
    LabelDialog wide(longText);
    ui::fixSizeToContents(&wide.window, QSize(300, 200));
    EXPECT_GT(wide.window.width(), 300);
    EXPECT_EQ(wide.window.height(), 200);
    wide.window.show();
    QApplication::processEvents();
    EXPECT_GE(wide.label->width(), wide.label->fontMetrics().horizontalAdvance(longText));
}

TEST(WindowFrame, AResizableWindowStartsAtItsNominalSizeAndNotBelow) {
    LabelDialog dialog(QStringLiteral("物流公司"));
    // For a resizable window the nominal size is both the starting size and the minimum, while
    // growing past it stays allowed.
    ui::sizeToContents(&dialog.window, QSize(400, 250));
    EXPECT_EQ(dialog.window.size(), QSize(400, 250));
    EXPECT_EQ(dialog.window.minimumSize(), QSize(400, 250));
    dialog.window.resize(600, 300);
    EXPECT_EQ(dialog.window.size(), QSize(600, 300));
}

TEST(WindowFrame, AWindowOpensCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 800, 600);
    owner.show();
    // The Qt::Window flag makes the child a top-level window over its owner; centres are compared
    // after showing, since frame geometry is known only then, with two pixels allowed for
    // rounding.
    QWidget window(&owner, Qt::Window);
    window.resize(300, 200);
    ui::centreOverOwner(&window);
    window.show();
    QApplication::processEvents();
    const QPoint offset = window.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

    // Over another window than its parent when told so.
    QWidget other;
    other.setGeometry(300, 200, 400, 300);
    other.show();
    QWidget free;
    free.resize(200, 100);
    // free has no parent, so the second argument names the window it is centred over.
    ui::centreOverOwner(&free, &other);
    free.show();
    QApplication::processEvents();
    EXPECT_LE((free.frameGeometry().center() - other.frameGeometry().center()).manhattanLength(), 2);
}

TEST(WidgetPrompts, AMessageBoxIsWideEnoughForItsTitle) {
    const QString title = QStringLiteral("网店订单管理系统：在线下载订单时发生了错误，请检查网络连接");
    int boxWidth = -1;
    int titleWidth = 0;
    // show() blocks in the box's event loop, so this zero timer runs while the box is up, measures
    // it and clicks Ok to end it; boxWidth starts at -1, so the check fails if the timer never
    // finds the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxWidth = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->button(QMessageBox::Ok)->click();
    });
    ui::WidgetPrompts prompts;
    EXPECT_EQ(prompts.show({services::MessageIcon::Warning, QStringLiteral("下载失败"), title}),
              services::Answer::Ok);
    EXPECT_GT(boxWidth, titleWidth);
}

// Choices named by what they do are the box's own buttons and still give the
// answers of the buttons they stand for.
TEST(WidgetPrompts, NamedChoicesAreTheButtonsAndKeepTheirAnswers) {
    const QStringList choices{QStringLiteral("重新载入"), QStringLiteral("仍然保存"), QStringLiteral("返回")};
    // The three captions stand, in order, for the Yes, No and Cancel buttons of YesNoCancel.
    const std::pair<int, services::Answer> cases[] = {
        {0, services::Answer::Yes}, {1, services::Answer::No}, {2, services::Answer::Cancel}};
    for (const auto& [clicked, expected] : cases) {
        QStringList shown;
        // clicked is copied in through an init-capture, because a structured binding cannot be
        // captured directly before C++20; every button's text is collected before the matching one
        // is clicked.
        QTimer::singleShot(0, [&, index = clicked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const QList<QAbstractButton*> buttons = box->buttons();
            for (QAbstractButton* button : buttons) {
                shown << button->text();
            }
            for (QAbstractButton* button : buttons) {
                if (button->text() == choices[index]) {
                    button->click();
                }
            }
        });
        ui::WidgetPrompts prompts;
        services::Message message{services::MessageIcon::Warning,
                                  QStringLiteral("对方修改了订单"),
                                  {},
                                  services::Buttons::YesNoCancel};
        message.captions = choices;
        EXPECT_EQ(prompts.show(message), expected);
        // Both lists are sorted because a message box orders its buttons by the platform's layout,
        // not by the order of the captions.
        shown.sort();
        QStringList sorted = choices;
        sorted.sort();
        EXPECT_EQ(shown, sorted);
    }
}

}  // namespace
}  // namespace quorvane
