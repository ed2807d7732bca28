/*
 * Decides which painted kind a widget is by testing its type with qobject_cast in a fixed order
 * and reading a few properties: frame, editability, calendar popup, tool-button style. A null
 * widget, or one whose style is a style sheet's, gets nothing. Buttons, group boxes, combos, spin
 * boxes, scroll bars and calendars are tested in turn, and whatever remains goes to the framed-box
 * test for edits, item views and key-sequence edits.
 */
#include "classic_style/control_kind.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace sysutil::classic {
namespace {

// Views and text edits give their frame as a shape, not a flag, so only NoFrame counts as
// unframed.
bool framed(const QFrame* frame) {
    return frame->frameShape() != QFrame::NoFrame;
}

std::optional<ControlKind> framedBoxKind(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // The edit part of a spin box or date edit belongs to that control.
        if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget())) {
            return std::nullopt;
        }
        // Example: a frameless edit whose parent is a combo box still gives FramedBox, while a
        // frameless edit elsewhere gives nothing.
        if (edit->hasFrame() || qobject_cast<const QComboBox*>(edit->parentWidget())) {
            return ControlKind::FramedBox;
        }
        return std::nullopt;
    }
    // A header view is also an item view, so it is turned away here before the item-view test
    // could accept it.
    if (qobject_cast<const QHeaderView*>(widget)) {
        return std::nullopt;
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        return framed(view) ? std::optional(ControlKind::FramedBox) : std::nullopt;
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) {
        return framed(text) ? std::optional(ControlKind::FramedBox) : std::nullopt;
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return framed(text) ? std::optional(ControlKind::FramedBox) : std::nullopt;
    }
    if (qobject_cast<const QKeySequenceEdit*>(widget)) {
        return ControlKind::FramedBox;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ControlKind> classifyControl(const QWidget* widget) {
    if (!widget) {
        return std::nullopt;
    }
    // A style sheet paints the widget through a style of its own.
    if (widget->style()->inherits("QStyleSheetStyle")) {
        return std::nullopt;
    }
    if (qobject_cast<const QPushButton*>(widget)) {
        return ControlKind::PushButton;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(widget)) {
        // Raised only under the mouse, a tool-bar button is no push button.
        const bool showsText = tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty();
        // Example: a tool button beside its icon, with text and autoRaise off, is a push button;
        // icon-only, empty text or autoRaise on gives nothing.
        return showsText && !tool->autoRaise() ? std::optional(ControlKind::PushButton) : std::nullopt;
    }
    if (qobject_cast<const QCheckBox*>(widget)) {
        return ControlKind::CheckBox;
    }
    if (qobject_cast<const QRadioButton*>(widget)) {
        return ControlKind::RadioButton;
    }
    if (qobject_cast<const QGroupBox*>(widget)) {
        return ControlKind::GroupBox;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable() ? std::nullopt : std::optional(ControlKind::DropDown);
    }
    // Tested before the spin-box case because a date-time edit is also a spin box; without a popup
    // it gives nothing rather than UpDown.
    if (const auto* dateTime = qobject_cast<const QDateTimeEdit*>(widget)) {
        return dateTime->calendarPopup() ? std::optional(ControlKind::DropDown) : std::nullopt;
    }
    if (qobject_cast<const QAbstractSpinBox*>(widget)) {
        return ControlKind::UpDown;
    }
    if (qobject_cast<const QScrollBar*>(widget)) {
        return ControlKind::ScrollBar;
    }
    if (qobject_cast<const QCalendarWidget*>(widget)) {
        return ControlKind::MonthCalendar;
    }
    // Every widget not matched above reaches this test.
    return framedBoxKind(widget);
}

}  // namespace sysutil::classic
