// Operating-system family, font measurements and display resolution.
//
// The font and display exports use Qt's GUI layer and answer 0 when the calling
// program has no QGuiApplication (a program without windows has no display).
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "common/export.h"
#include "common/result_slot.h"

namespace {

QScreen* displayScreen() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return nullptr;
    }
    return QGuiApplication::primaryScreen();
}

// The font of the given point size as the measuring exports create it: the
// character height in pixels is points * vertical DPI / 72, rounded.
bool measuringFont(int points, const char* face, QFont& font) {
    QScreen* screen = displayScreen();
    if (!screen) {
        return false;
    }
    const double dpi = screen->logicalDotsPerInchY();
    const int pixels = static_cast<int>(std::lround(points * dpi / 72.0));
    font = QFont(QString::fromLocal8Bit(face ? face : ""));
    if (pixels > 0) {
        font.setPixelSize(pixels);
    }
    return true;
}

}  // namespace

// This system has no Windows version report. Linux is reported like any system
// the table does not list, so callers treat it as they treat current Windows.
SYSUTIL_EXPORT int QUORVANE_CALL getSystemType(void) {
    return 0;
}

SYSUTIL_EXPORT int QUORVANE_CALL getFontHeight(int points, const char* face) {
    QFont font;
    if (!measuringFont(points, face, font)) {
        return 0;
    }
    return QFontMetrics(font).height() + 1;
}

SYSUTIL_EXPORT int QUORVANE_CALL getFontWidth(int points, const char* face) {
    QFont font;
    if (!measuringFont(points, face, font)) {
        return 0;
    }
    // The measured sample is "a" followed by the character that ends the text.
    return QFontMetrics(font).horizontalAdvance(QString(QStringLiteral("a")) + QChar(u'\0'));
}

SYSUTIL_EXPORT int QUORVANE_CALL pxDpi(void) {
    QScreen* screen = displayScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 0;
}

SYSUTIL_EXPORT int QUORVANE_CALL pyDpi(void) {
    QScreen* screen = displayScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
}
