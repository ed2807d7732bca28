/*
 * Paints the parts of the classic look with QPainter: per-row gradient fills, push-button faces,
 * box frames, arrow buttons and arrow triangles. stateRow picks a gradient by state priority.
 * drawPushButtonFace and drawArrowButton build on fillGradient, and drawArrowButton also calls
 * drawArrow. Every function that sets pens, brushes or render hints saves and restores the
 * painter, so the caller's painter state survives. Antialiasing is off for the pixel-exact
 * rectangles and on only for the arrow triangle.
 */
#include "classic_style/classic_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

namespace sysutil::classic {
namespace {

// Mixes linearly per channel and rounds by adding 0.5; 255 and 226 at t = 0.5 give 255 - 14.5 +
// 0.5 = 241. Alpha is not carried over, so the result is opaque.
QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

}  // namespace

// The order sets the priority: a pressed button that is also hot or focused gets the pressed
// gradient.
const GradientRow& stateRow(const ButtonLook& look) {
    if (look.pressed) {
        return kPressedRow;
    }
    if (look.hot) {
        return kHotRow;
    }
    if (look.checked) {
        return kCheckedRow;
    }
    if (look.focused || look.isDefault) {
        return kFocusedRow;
    }
    return kNormalRow;
}

void fillGradient(QPainter& painter, const QRect& area, const GradientRow& row) {
    if (area.isEmpty()) {
        return;
    }
    const int rows = area.height();
    const bool plain = row.top == row.topRight;
    for (int i = 0; i < rows; ++i) {
        // t runs from 0 on the top row to 1 on the bottom row; with 5 rows, row 2 has t = 0.5. A
        // one-row area uses t = 0 and so shows only the top colours.
        const double t = rows > 1 ? static_cast<double>(i) / (rows - 1) : 0.0;
        const QRect line(area.left(), area.top() + i, area.width(), 1);
        // When both top colours are equal, each row is a single colour and a plain fill is enough.
        if (plain) {
            painter.fillRect(line, mix(row.top, row.bottom, t));
            continue;
        }
        // Spans this row from its left pixel to its right pixel, between the left-side and
        // right-side mixes for the row.
        QLinearGradient across(line.left(), 0, line.right(), 0);
        across.setColorAt(0, mix(row.top, row.bottom, t));
        across.setColorAt(1, mix(row.topRight, row.bottom, t));
        painter.fillRect(line, across);
    }
}

void drawPushButtonFace(QPainter& painter, const QRect& area, const QPalette& palette,
                        const ButtonLook& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor face = faceColour(palette);
    // The ring in the face colour.
    painter.setPen(face);
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel aliased drawRect covers one pixel beyond the width and height, so the rectangle is
    // shrunk by one to stay inside area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The border, its corner pixels softened to the face colour.
    const QRect border = area.adjusted(1, 1, -1, -1);
    painter.setPen(look.enabled ? kButtonBorder : darkFaceColour(palette));
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(face);
    // These four points overwrite the border's corners, so the border looks rounded.
    painter.drawPoint(border.topLeft());
    painter.drawPoint(border.topRight());
    painter.drawPoint(border.bottomLeft());
    painter.drawPoint(border.bottomRight());
    // The state gradient (or the disabled fill), then the face two pixels in.
    const QRect inside = border.adjusted(1, 1, -1, -1);
    if (look.enabled) {
        fillGradient(painter, inside, stateRow(look));
    } else {
        painter.fillRect(inside, kDisabledButtonFill);
    }
    const bool sunken = look.pressed || look.checked;
    // The face starts two pixels inside the state gradient, which then shows as a 2-pixel band.
    // For a 75×23 area: border 73×21, inside 71×19, face 67×15.
    fillGradient(painter, inside.adjusted(2, 2, -2, -2), sunken ? kSunkenFaceRow : kFaceRow);
    if (look.focused && look.enabled) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // With the 1-pixel extension of drawRect, this outline falls on the outermost pixels of
        // the face gradient.
        painter.drawRect(border.adjusted(3, 3, -4, -4));
    }
    painter.restore();
}

void drawBoxFrame(QPainter& painter, const QRect& area, const QPalette& palette, bool enabled,
                  bool innerFrame, bool innerFace) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(enabled ? kBoxBorder : darkFaceColour(palette));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (innerFrame) {
        // The inner frame blends into a face-coloured or window-coloured fill.
        painter.setPen(innerFace ? faceColour(palette) : windowColour(palette));
        painter.drawRect(area.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}

void drawArrowButton(QPainter& painter, const QRect& area, const ButtonLook& look, Qt::ArrowType arrow,
                     const QColor& frame) {
    if (area.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRect face = area;
    // A default-constructed QColor is invalid, which means no frame; the face then fills the whole
    // area.
    if (frame.isValid()) {
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        face = area.adjusted(1, 1, -1, -1);
    }
    // Priority is disabled, then pressed, then hot. Checked and focused states are not shown on
    // arrow buttons.
    if (!look.enabled) {
        painter.fillRect(face, kDisabledButtonFill);
    } else if (look.pressed) {
        fillGradient(painter, face, kPressedRow);
    } else if (look.hot) {
        fillGradient(painter, face, kHotRow);
    } else {
        fillGradient(painter, face, kFaceRow);
    }
    if (arrow != Qt::NoArrow) {
        // A pressed arrow moves one pixel right and down, as the push-button caption does.
        drawArrow(painter, face.translated(look.pressed ? 1 : 0, look.pressed ? 1 : 0), arrow,
                  look.enabled ? kArrow : kDisabledText);
    }
    painter.restore();
}

void drawArrow(QPainter& painter, const QRect& area, Qt::ArrowType arrow, const QColor& colour) {
    // The half-width is a quarter of the shorter side, at least 2. For a 16×20 area, size is 4: an
    // up arrow's base lies 2 pixels below the centre, 8 pixels wide, with its tip 3 pixels above.
    const int size = qMax(2, qMin(area.width(), area.height()) / 4);
    const QPoint c = area.center();
    QPolygon triangle;
    switch (arrow) {
        case Qt::UpArrow:
            triangle << QPoint(c.x() - size, c.y() + size / 2) << QPoint(c.x() + size, c.y() + size / 2)
                     << QPoint(c.x(), c.y() - size / 2 - 1);
            break;
        case Qt::DownArrow:
            triangle << QPoint(c.x() - size, c.y() - size / 2) << QPoint(c.x() + size, c.y() - size / 2)
                     << QPoint(c.x(), c.y() + size / 2 + 1);
            break;
        case Qt::LeftArrow:
            triangle << QPoint(c.x() + size / 2, c.y() - size) << QPoint(c.x() + size / 2, c.y() + size)
                     << QPoint(c.x() - size / 2 - 1, c.y());
            break;
        case Qt::RightArrow:
            triangle << QPoint(c.x() - size / 2, c.y() - size) << QPoint(c.x() - size / 2, c.y() + size)
                     << QPoint(c.x() + size / 2 + 1, c.y());
            break;
        // Returns before save(), so nothing is painted and no state changes.
        case Qt::NoArrow:
            return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.restore();
}

}  // namespace sysutil::classic
