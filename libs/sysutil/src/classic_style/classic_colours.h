// The colours of the classic look. Colours that follow the desktop (the button
// face and the window colour) are taken from the widget's palette.
#pragma once

#include <QColor>
#include <QPalette>

namespace sysutil::classic {

// The outer border of boxes, drop-downs, up-downs and scroll bars.
inline const QColor kBoxBorder{123, 158, 189};
// The border of push buttons.
inline const QColor kButtonBorder{0, 60, 115};
// The fill of a disabled push button.
inline const QColor kDisabledButtonFill{245, 244, 234};
// Captions of disabled or indeterminate buttons.
inline const QColor kDisabledText{165, 162, 148};
// The frame of scroll-bar arrows and thumbs.
inline const QColor kScrollPartFrame{239, 239, 231};
// Group boxes: frame and caption.
inline const QColor kGroupFrame{191, 184, 191};
inline const QColor kGroupCaption{0, 70, 213};
// The centre of a radio button's dot; the dot shades towards kMark.
inline const QColor kRadioDotCentre{247, 239, 222};
// Check marks, radio dots and arrows.
inline const QColor kMark{33, 161, 33};
inline const QColor kArrow{77, 97, 133};

// A vertical gradient: the colours at the top-left and top-right corners and
// along the bottom edge.
struct GradientRow {
    QColor top;
    QColor topRight;
    QColor bottom;
};

// The push-button gradients by state, and the two face gradients.
inline const GradientRow kPressedRow{{209, 204, 193}, {209, 204, 193}, {242, 241, 238}};
inline const GradientRow kHotRow{{255, 240, 207}, {255, 240, 207}, {229, 151, 0}};
inline const GradientRow kCheckedRow{{214, 203, 189}, {214, 207, 198}, {247, 243, 239}};
inline const GradientRow kFocusedRow{{206, 231, 255}, {206, 231, 255}, {105, 130, 238}};
inline const GradientRow kNormalRow{{255, 255, 255}, {255, 255, 255}, {226, 223, 214}};
inline const GradientRow kSunkenFaceRow{{231, 227, 222}, {231, 231, 231}, {231, 227, 222}};
inline const GradientRow kFaceRow{{252, 252, 251}, {252, 252, 251}, {236, 235, 230}};

// The desktop's button face colour, and the same darkened by 32 on each of red,
// green and blue (borders of disabled controls).
inline QColor faceColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Button);
}
inline QColor darkFaceColour(const QPalette& palette) {
    const QColor face = faceColour(palette);
    return QColor(qMax(face.red() - 32, 0), qMax(face.green() - 32, 0), qMax(face.blue() - 32, 0));
}
// The desktop's window (box background) colour.
inline QColor windowColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Base);
}

}  // namespace sysutil::classic
