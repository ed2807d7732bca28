/*
 * A QProxyStyle that redraws push and tool buttons, check and radio indicators, line edits, box
 * frames, combo boxes, spin boxes, scroll bars and group boxes in the classic look; all else is
 * passed to a new instance of the application's current style. The three draw entry points send
 * each element to a private method. That method turns the style option into a ButtonLook and calls
 * the shared painting helpers, while captions go back to the base style with the text colour
 * forced through the palette. subControlRect lays out combo-box and spin-box parts, and the
 * drawing asks it for the same rectangles. polish enables hover so mouse-over states arrive.
 */
#include "classic_style/classic_style.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include "classic_style/classic_painting.h"

namespace sysutil::classic {
namespace {

// The width of the button area of a drop-down box (the height of a vertical
// scroll bar's thumb on the classic desktop) and of an up-down's arrows.
constexpr int kDropDownButtonWidth = 17;
constexpr int kUpDownButtonWidth = 16;

// A new instance is made by name because QProxyStyle takes ownership of its base style. With no
// application style, nullptr is passed and QProxyStyle chooses its own base.
QStyle* baseForApplication() {
    const QStyle* current = QApplication::style();
    return current ? QStyleFactory::create(current->name()) : nullptr;
}

// The palette with the text role in one colour in every colour group, so the
// base style draws a caption in that colour whatever the widget's state.
QPalette withText(QPalette palette, QPalette::ColorRole role, const QColor& colour) {
    // All three groups are set because the base style picks the group from the widget's state.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, colour);
    }
    return palette;
}

bool enabled(const QStyleOption* option) {
    return option->state.testFlag(QStyle::State_Enabled);
}

// The look of one sub-control (an arrow, a thumb) of a complex control.
ButtonLook partLook(const QStyleOptionComplex* option, QStyle::SubControl part, bool partEnabled = true) {
    // Pressed and hot apply only when this part is the active sub-control. partEnabled lets a spin
    // box grey one arrow that cannot step.
    ButtonLook look;
    look.enabled = enabled(option) && partEnabled;
    const bool active = option->activeSubControls.testFlag(part);
    look.pressed = active && option->state.testFlag(QStyle::State_Sunken);
    look.hot = active && option->state.testFlag(QStyle::State_MouseOver);
    return look;
}

// The edit box inside a combo box or a spin box is painted by that control.
bool insideCompositeControl(const QWidget* widget) {
    // Only the direct parent is checked.
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(baseForApplication()) {}

void ClassicStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Hot (mouse-over) states are painted for these.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QScrollBar*>(widget)) {
        // Without WA_Hover, Qt neither sets State_MouseOver nor repaints on enter and leave, so
        // the hot gradients would never show.
        widget->setAttribute(Qt::WA_Hover, true);
    }
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // Two pixels: the outer border plus the inner frame that drawComboBox paints.
        case PM_ComboBoxFrameWidth:
        case PM_SpinBoxFrameWidth:
            return 2;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize ClassicStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_PushButton) {
        // Room beside the caption for the ring, the border and the state band;
        // the height stays, so forms keep their rows.
        result.rwidth() += 8;
    }
    return result;
}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    switch (element) {
        case PE_IndicatorCheckBox:
            drawCheckIndicator(option, painter);
            return;
        case PE_IndicatorRadioButton:
            drawRadioIndicator(option, painter);
            return;
        case PE_PanelLineEdit: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            // Frameless edits, and edits inside a combo or spin box, go to the base style.
            if (!frame || frame->lineWidth <= 0 || insideCompositeControl(widget)) {
                break;
            }
            const bool readOnly = option->state.testFlag(State_ReadOnly);
            // Fills one pixel inside the border: the window colour when editable, the face colour
            // when disabled or read-only.
            painter->fillRect(option->rect.adjusted(1, 1, -1, -1), (enabled(option) && !readOnly)
                                                                       ? windowColour(option->palette)
                                                                       : faceColour(option->palette));
            drawBoxFrame(*painter, option->rect, option->palette, enabled(option), false, false);
            return;
        }
        case PE_FrameLineEdit:
            if (insideCompositeControl(widget)) {
                break;
            }
            drawBoxFrame(*painter, option->rect, option->palette, enabled(option), false, false);
            return;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
        case CE_PushButton:
            drawPushButton(option, painter, widget);
            return;
        case CE_CheckBoxLabel:
        case CE_RadioButtonLabel: {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                // A copy is changed so the caller's option keeps its palette.
                QStyleOptionButton copy = *button;
                // Partly checked (State_NoChange) captions are greyed like disabled ones.
                const bool grey = !enabled(option) || option->state.testFlag(State_NoChange);
                copy.palette = withText(copy.palette, QPalette::WindowText, grey ? kDisabledText : Qt::black);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
            break;
        }
        case CE_ShapedFrame: {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            if (!frame) {
                break;
            }
            // Only these framed shapes get the box border; lines and NoFrame go to the base style.
            switch (frame->frameShape) {
                case QFrame::Box:
                case QFrame::Panel:
                case QFrame::WinPanel:
                case QFrame::StyledPanel:
                    drawBoxFrame(*painter, option->rect, option->palette, enabled(option), false, false);
                    return;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    switch (control) {
        case CC_ComboBox:
            drawComboBox(option, painter, widget);
            return;
        case CC_SpinBox:
            drawSpinBox(option, painter, widget);
            return;
        case CC_ScrollBar:
            drawScrollBar(option, painter, widget);
            return;
        case CC_GroupBox:
            drawGroupBox(option, painter, widget);
            return;
        case CC_ToolButton:
            drawToolButton(option, painter, widget);
            return;
        default:
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl subControl, const QWidget* widget) const {
    const QRect r = option->rect;
    if (control == CC_ComboBox) {
        // The button area lies at the right edge inside the inner frame.
        const QRect button(r.right() - 1 - kDropDownButtonWidth, r.top() + 2, kDropDownButtonWidth,
                           r.height() - 4);
        switch (subControl) {
            case SC_ComboBoxFrame:
                return r;
            case SC_ComboBoxArrow:
                // visualRect mirrors the rectangle within r for right-to-left layouts.
                return visualRect(option->direction, r, button);
            case SC_ComboBoxEditField:
                return visualRect(
                    option->direction, r,
                    QRect(r.left() + 3, r.top() + 2, button.left() - r.left() - 3, r.height() - 4));
            default:
                break;
        }
    }
    if (control == CC_SpinBox) {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        // Without a spin-box option, buttons are assumed.
        const bool buttons = !spin || spin->buttonSymbols != QAbstractSpinBox::NoButtons;
        const int width = buttons ? kUpDownButtonWidth : 0;
        // The arrows sit inside the outer border, right against the edit field.
        const QRect arrows(r.right() - width, r.top() + 1, width, r.height() - 2);
        const int upHeight = arrows.height() / 2;
        switch (subControl) {
            case SC_SpinBoxFrame:
                return r;
            case SC_SpinBoxUp:
                return buttons ? visualRect(option->direction, r,
                                            QRect(arrows.left(), arrows.top(), width, upHeight))
                               : QRect();
            case SC_SpinBoxDown:
                return buttons ? visualRect(option->direction, r,
                                            QRect(arrows.left(), arrows.top() + upHeight, width,
                                                  arrows.height() - upHeight))
                               : QRect();
            // Without buttons, width is 0 and the field reaches the right edge.
            case SC_SpinBoxEditField:
                return visualRect(
                    option->direction, r,
                    QRect(r.left() + 2, r.top() + 2, arrows.left() - r.left() - 2, r.height() - 4));
            default:
                break;
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void ClassicStyle::drawPushButton(const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    // Non-button options are drawn entirely by the base style.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button) {
        QProxyStyle::drawControl(CE_PushButton, option, painter, widget);
        return;
    }
    ButtonLook look;
    look.enabled = enabled(option);
    look.pressed = option->state.testFlag(State_Sunken);
    look.hot = option->state.testFlag(State_MouseOver);
    // Indeterminate counts as checked, so a push-like tristate button shows the checked gradient.
    look.checked = option->state.testFlag(State_On) || option->state.testFlag(State_NoChange);
    look.focused = option->state.testFlag(State_HasFocus);
    look.isDefault = button->features.testFlag(QStyleOptionButton::DefaultButton);
    drawPushButtonFace(*painter, option->rect, option->palette, look);

    QStyleOptionButton label = *button;
    // The caption moves one pixel down-right when pressed, matching the arrow buttons.
    label.rect = subElementRect(SE_PushButtonContents, button, widget);
    if (look.pressed) {
        label.rect.translate(1, 1);
    }
    const bool grey = !look.enabled || option->state.testFlag(State_NoChange);
    label.palette = withText(label.palette, QPalette::ButtonText, grey ? kDisabledText : Qt::black);
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
    if (button->features.testFlag(QStyleOptionButton::HasMenu)) {
        // A 12-pixel-wide strip ending 5 pixels from the right edge holds the menu arrow.
        const QRect arrow(option->rect.right() - 16, option->rect.top(), 12, option->rect.height());
        drawArrow(*painter, arrow, Qt::DownArrow, grey ? kDisabledText : Qt::black);
    }
}

void ClassicStyle::drawToolButton(const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    // The month calendar's arrows to the previous and next month.
    const QString name = widget ? widget->objectName() : QString();
    // These object names are the ones the calendar widget gives its previous-month and next-month
    // buttons; they get the framed scroll-bar arrow look.
    if (tool &&
        (name == QLatin1String("qt_calendar_prevmonth") || name == QLatin1String("qt_calendar_nextmonth"))) {
        ButtonLook look;
        look.enabled = enabled(option);
        look.pressed = option->state.testFlag(State_Sunken);
        look.hot = option->state.testFlag(State_MouseOver);
        drawArrowButton(*painter, option->rect, look,
                        name == QLatin1String("qt_calendar_prevmonth") ? Qt::LeftArrow : Qt::RightArrow,
                        kScrollPartFrame);
        return;
    }
    // Tool buttons that are icon-only or have no text are left to the base style.
    if (!tool || tool->text.isEmpty() || tool->toolButtonStyle == Qt::ToolButtonIconOnly) {
        QProxyStyle::drawComplexControl(CC_ToolButton, option, painter, widget);
        return;
    }
    ButtonLook look;
    look.enabled = enabled(option);
    look.pressed = option->state.testFlag(State_Sunken);
    look.hot = option->state.testFlag(State_MouseOver);
    look.checked = option->state.testFlag(State_On);
    look.focused = option->state.testFlag(State_HasFocus);
    drawPushButtonFace(*painter, option->rect, option->palette, look);
    QStyleOptionToolButton label = *tool;
    label.rect = option->rect.adjusted(3, 3, -3, -3);
    if (look.pressed) {
        label.rect.translate(1, 1);
    }
    label.palette = withText(label.palette, QPalette::ButtonText, look.enabled ? Qt::black : kDisabledText);
    // Sunken and On are cleared so the base style does not shift the caption a second time; it was
    // already moved here.
    label.state &= ~(State_Sunken | State_On);
    QProxyStyle::drawControl(CE_ToolButtonLabel, &label, painter, widget);
}

void ClassicStyle::drawCheckIndicator(const QStyleOption* option, QPainter* painter) const {
    // The indicator is a square on the shorter side, centred in the option rectangle.
    const int side = qMin(option->rect.width(), option->rect.height());
    QRect box(0, 0, side, side);
    box.moveCenter(option->rect.center());
    const bool on = enabled(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Priority is disabled, then pressed, then hot, then normal.
    if (!on) {
        painter->fillRect(box, faceColour(option->palette));
    } else if (option->state.testFlag(State_Sunken)) {
        fillGradient(*painter, box, kPressedRow);
    } else if (option->state.testFlag(State_MouseOver)) {
        // When hot, the gradient starts one pixel in and white covers it from three pixels in,
        // leaving a 2-pixel hot ring inside the border.
        fillGradient(*painter, box.adjusted(1, 1, -1, -1), kHotRow);
        painter->fillRect(box.adjusted(3, 3, -3, -3), Qt::white);
    } else {
        painter->fillRect(box, Qt::white);
    }
    // The border is drawn after the fill so it stays on top.
    painter->setPen(on ? kBoxBorder : darkFaceColour(option->palette));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    const QColor mark = on ? kMark : kDisabledText;
    if (option->state.testFlag(State_On)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        // Pen width is a seventh of the side, at least 2; a 13-pixel box gives 1.86, so 2.
        painter->setPen(QPen(mark, qMax(2.0, side / 7.0), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The mark runs from the middle left, down to the bottom at 40% of the width, then up to
        // the top right, inside an area inset by a quarter horizontally and 30% vertically.
        const QRectF m = QRectF(box).adjusted(side * 0.25, side * 0.3, -side * 0.25, -side * 0.3);
        painter->drawPolyline(QPolygonF{QPointF(m.left(), m.center().y()),
                                        QPointF(m.left() + m.width() * 0.4, m.bottom()),
                                        QPointF(m.right(), m.top())});
    } else if (option->state.testFlag(State_NoChange)) {
        // Partly checked shows a filled square three pixels in.
        painter->fillRect(box.adjusted(3, 3, -3, -3), mark);
    }
    painter->restore();
}

void ClassicStyle::drawRadioIndicator(const QStyleOption* option, QPainter* painter) const {
    const int side = qMin(option->rect.width(), option->rect.height());
    // Using side - 1 keeps the antialiased 1-pixel outline inside the option rectangle.
    QRectF circle(0, 0, side - 1, side - 1);
    circle.moveCenter(QRectF(option->rect).center());
    const bool on = enabled(option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(on ? kBoxBorder : darkFaceColour(option->palette), 1));
    if (!on) {
        painter->setBrush(faceColour(option->palette));
    } else if (option->state.testFlag(State_Sunken)) {
        painter->setBrush(kPressedRow.top);
    } else {
        painter->setBrush(Qt::white);
    }
    painter->drawEllipse(circle);
    // The hot ring lies just inside the outline, in the hot gradient's bottom colour.
    if (on && option->state.testFlag(State_MouseOver)) {
        painter->setPen(QPen(kHotRow.bottom, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    if (option->state.testFlag(State_On)) {
        const QPointF centre = circle.center();
        // The dot's radius is a quarter of the side. The focal point is moved up and left for a
        // highlight, shading from the light centre to the mark colour.
        const double radius = side / 4.0;
        QRadialGradient dot(centre, radius, centre - QPointF(radius / 3, radius / 3));
        dot.setColorAt(0, kRadioDotCentre);
        dot.setColorAt(1, on ? kMark : kDisabledText);
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        painter->drawEllipse(centre, radius, radius);
    }
    painter->restore();
}

void ClassicStyle::drawComboBox(const QStyleOptionComplex* option, QPainter* painter,
                                const QWidget* widget) const {
    if (!qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        QProxyStyle::drawComplexControl(CC_ComboBox, option, painter, widget);
        return;
    }
    const bool on = enabled(option);
    const bool readOnly = option->state.testFlag(State_ReadOnly);
    // Fills two pixels in, leaving room for the border and the inner frame.
    painter->fillRect(option->rect.adjusted(2, 2, -2, -2),
                      on ? windowColour(option->palette) : faceColour(option->palette));
    // The inner frame takes the face colour when disabled or read-only, otherwise the window
    // colour.
    drawBoxFrame(*painter, option->rect, option->palette, on, true, !on || readOnly);
    ButtonLook look;
    look.enabled = on;
    look.pressed = option->state.testFlag(State_Sunken);
    look.hot = option->state.testFlag(State_MouseOver);
    // The button area is framed in the inner frame's colour.
    const QRect button = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    drawArrowButton(*painter, button, look, Qt::DownArrow,
                    (on && !readOnly) ? windowColour(option->palette) : faceColour(option->palette));
}

void ClassicStyle::drawSpinBox(const QStyleOptionComplex* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (!spin) {
        QProxyStyle::drawComplexControl(CC_SpinBox, option, painter, widget);
        return;
    }
    const bool on = enabled(option);
    const bool readOnly = option->state.testFlag(State_ReadOnly);
    // One box around the field and the arrows: the field's border on the
    // arrows' side is left out, so the two read as one control.
    painter->fillRect(option->rect.adjusted(1, 1, -1, -1),
                      (on && !readOnly) ? windowColour(option->palette) : faceColour(option->palette));
    drawBoxFrame(*painter, option->rect, option->palette, on, false, false);
    // With no buttons, only the box is painted.
    if (spin->buttonSymbols == QAbstractSpinBox::NoButtons) {
        return;
    }
    // PlusMinus buttons are painted without a glyph.
    const bool plus = spin->buttonSymbols == QAbstractSpinBox::PlusMinus;
    // partLook greys the arrow of a direction that cannot step.
    drawArrowButton(
        *painter, subControlRect(CC_SpinBox, option, SC_SpinBoxUp, widget),
        partLook(option, SC_SpinBoxUp, spin->stepEnabled.testFlag(QAbstractSpinBox::StepUpEnabled)),
        plus ? Qt::NoArrow : Qt::UpArrow);
    drawArrowButton(
        *painter, subControlRect(CC_SpinBox, option, SC_SpinBoxDown, widget),
        partLook(option, SC_SpinBoxDown, spin->stepEnabled.testFlag(QAbstractSpinBox::StepDownEnabled)),
        plus ? Qt::NoArrow : Qt::DownArrow);
}

void ClassicStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar) {
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, painter, widget);
        return;
    }
    const bool on = enabled(option);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    painter->fillRect(option->rect, on ? windowColour(option->palette) : faceColour(option->palette));
    drawBoxFrame(*painter, option->rect, option->palette, on, true, !on);
    // Each part is clipped to two pixels inside the frame so it does not paint over the border or
    // the inner frame.
    const QRect inside = option->rect.adjusted(2, 2, -2, -2);
    const QRect subLine = subControlRect(CC_ScrollBar, option, SC_ScrollBarSubLine, widget) & inside;
    const QRect addLine = subControlRect(CC_ScrollBar, option, SC_ScrollBarAddLine, widget) & inside;
    const QRect slider = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget) & inside;
    drawArrowButton(*painter, subLine, partLook(option, SC_ScrollBarSubLine),
                    horizontal ? Qt::LeftArrow : Qt::UpArrow, kScrollPartFrame);
    drawArrowButton(*painter, addLine, partLook(option, SC_ScrollBarAddLine),
                    horizontal ? Qt::RightArrow : Qt::DownArrow, kScrollPartFrame);
    // The thumb is drawn only when there is a range to scroll.
    if (bar->maximum > bar->minimum) {
        drawArrowButton(*painter, slider, partLook(option, SC_ScrollBarSlider), Qt::NoArrow,
                        kScrollPartFrame);
    }
}

void ClassicStyle::drawGroupBox(const QStyleOptionComplex* option, QPainter* painter,
                                const QWidget* widget) const {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!group) {
        QProxyStyle::drawComplexControl(CC_GroupBox, option, painter, widget);
        return;
    }
    painter->save();
    if (group->subControls.testFlag(SC_GroupBoxFrame)) {
        const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(kGroupFrame, 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset puts the antialiased 1-pixel line on pixel centres, with corners of
        // radius 3.
        painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if (group->subControls.testFlag(SC_GroupBoxLabel) && !group->text.isEmpty()) {
        // The caption lies over the frame on the background it stands on.
        const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        // The window colour behind the caption hides the frame line under the text.
        painter->fillRect(label, option->palette.color(QPalette::Window));
        painter->setPen(enabled(option) ? kGroupCaption : kDisabledText);
        painter->drawText(label, int(group->textAlignment) | Qt::TextShowMnemonic | Qt::AlignVCenter,
                          group->text);
    }
    if (group->subControls.testFlag(SC_GroupBoxCheckBox)) {
        // The indicator is sunken only while the group's check box is the active part and pressed;
        // mouse-over is dropped, so it never looks hot.
        QStyleOption box = *option;
        box.rect = subControlRect(CC_GroupBox, option, SC_GroupBoxCheckBox, widget);
        box.state &= ~(State_Sunken | State_MouseOver);
        box.state |=
            option->activeSubControls.testFlag(SC_GroupBoxCheckBox) && option->state.testFlag(State_Sunken)
                ? State_Sunken
                : State_None;
        drawCheckIndicator(&box, painter);
    }
    painter->restore();
}

}  // namespace sysutil::classic
