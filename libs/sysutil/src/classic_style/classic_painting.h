// The drawing pieces of the classic look, shared by the control kinds.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

#include "classic_style/classic_colours.h"

class QPainter;

namespace sysutil::classic {

// The state of a button-like part, as the painting needs it.
struct ButtonLook {
    bool enabled = true;
    bool pressed = false;
    bool hot = false;
    // Checked or indeterminate (a push-like check button).
    bool checked = false;
    bool focused = false;
    bool isDefault = false;
};

// The gradient of a push button's state: pressed, else hot, else checked,
// else focused or default, else normal.
const GradientRow& stateRow(const ButtonLook& look);

// Fills the area with the gradient from its top row to its bottom row; the
// top row has the top colours and the bottom row the bottom colour exactly.
// When the two top colours differ, each row runs from left to right between
// the two sides' colours.
void fillGradient(QPainter& painter, const QRect& area, const GradientRow& row);

// A push button filling `area`: the face-colour ring, the border with softened
// corners, the state gradient (or the disabled fill), the face gradient two
// pixels further in, and the focus rectangle of a focused button.
void drawPushButtonFace(QPainter& painter, const QRect& area, const QPalette& palette,
                        const ButtonLook& look);

// The frame of a box: the 1-pixel border (dark face when disabled), and with
// innerFrame a 1-pixel frame inside it in the window colour, or the face colour
// when innerFace (disabled or read-only).
void drawBoxFrame(QPainter& painter, const QRect& area, const QPalette& palette, bool enabled,
                  bool innerFrame, bool innerFace);

// A flat arrow button (drop-down, up-down, scroll bar): the face gradient of
// its state and the arrow; framed in `frame` when it is valid.
void drawArrowButton(QPainter& painter, const QRect& area, const ButtonLook& look, Qt::ArrowType arrow,
                     const QColor& frame = QColor());

// A filled triangle pointing in the arrow's direction, centred in the area.
void drawArrow(QPainter& painter, const QRect& area, Qt::ArrowType arrow, const QColor& colour);

}  // namespace sysutil::classic
