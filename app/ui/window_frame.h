// Sizing and placing of the program's dialogs: laid-out windows keep at least
// their usual size, grow with their texts, and open over the window that owns
// them.
#pragma once

#include <QSize>

class QWidget;

namespace quorvane::ui {

// Gives a laid-out window a fixed size: its nominal size, or more where the
// layout needs it for the fonts in use (a nominal width or height of 0 leaves
// that direction to the layout). Such a window has no maximise button.
void fixSizeToContents(QWidget* window, QSize nominal);

// Lets a laid-out window be resized from the size its layout needs, but not
// below its nominal size.
void sizeToContents(QWidget* window, QSize nominal);

// Moves a window so that it is centred over the window of its parent (or of
// owner when given), kept on that window's screen.
void centreOverOwner(QWidget* window, const QWidget* owner = nullptr);

}  // namespace quorvane::ui
