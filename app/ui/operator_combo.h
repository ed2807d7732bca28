// Fills an operator combo box with the operators' display names.
#pragma once

class QComboBox;

namespace quorvane {

class AppContext;

namespace ui {

// The first item "显示所有" (when asked for) means every operator. The names
// follow in the order the server lists the user rows, and the logged-in
// operator's name is selected. A plain operator who may not enter orders for
// others (order permission 0) gets a disabled box, so only their own name is
// used; otherwise the box is enabled and, above ten items, drops down far
// enough to show every item.
void fillOperatorCombo(QComboBox* combo, bool withShowAll, AppContext& context);

inline constexpr const char* kShowAllOperators = "显示所有";

}  // namespace ui
}  // namespace quorvane
