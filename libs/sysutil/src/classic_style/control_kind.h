// The kinds of control that the classic painting takes over, and how a widget
// is recognised as one of them.
#pragma once

#include <optional>

class QWidget;

namespace sysutil::classic {

// Numbered as the kinds of the classic painting's records.
enum class ControlKind {
    PushButton = 0,
    CheckBox = 1,
    RadioButton = 2,
    FramedBox = 3,
    DropDown = 4,
    UpDown = 5,
    ScrollBar = 6,
    GroupBox = 7,
    MonthCalendar = 8,
};

// The kind of a widget, or nothing for a widget that keeps its own look:
// - push buttons (also checkable, "push-like" ones) and tool buttons showing
//   text are push buttons; tool-bar (auto-raised) buttons are left alone;
// - framed boxes are line edits, text edits, item views (lists, tables,
//   trees) and key-sequence edits that show a frame, and the line edit inside
//   a combo box;
// - drop-down boxes are combo boxes the user cannot type into, and date or
//   time edits with a calendar popup; an editable combo box (the simple kind)
//   and a date or time edit with arrows are left alone;
// - spin boxes are up-downs (joined to their box);
// - progress bars, sliders, tab bars, labels and containers are left alone,
//   as is every widget under a style sheet.
std::optional<ControlKind> classifyControl(const QWidget* widget);

}  // namespace sysutil::classic
