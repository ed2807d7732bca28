/*
 * With a GUI application running, the DPI exports must equal the primary screen's logical DPI
 * rounded to whole numbers. Font heights must match Qt's own metrics for the same face and size.
 */
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

#include "sysutil/sysutil.h"

namespace {

TEST(DisplayMetrics, ReportTheScreensResolution) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(pxDpi(), std::lround(screen->logicalDotsPerInchX()));
    EXPECT_EQ(pyDpi(), std::lround(screen->logicalDotsPerInchY()));
    EXPECT_GT(pxDpi(), 0);
}

TEST(DisplayMetrics, MeasureTheFontOfTheGivenPointSize) {
    const int dpi = pyDpi();
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // Points become pixels at dpi / 72: at 96 dpi, 9 points round to 12 pixels.
    font.setPixelSize(static_cast<int>(std::lround(9 * dpi / 72.0)));
    // The export reports one pixel more than Qt's line height.
    EXPECT_EQ(getFontHeight(9, "WenQuanYi Micro Hei"), QFontMetrics(font).height() + 1);
    EXPECT_GT(getFontWidth(9, "WenQuanYi Micro Hei"), 0);
    // A bigger font measures bigger.
    EXPECT_GT(getFontHeight(24, "WenQuanYi Micro Hei"), getFontHeight(9, "WenQuanYi Micro Hei"));
    // An unknown face falls back to a substitute, still measured.
    EXPECT_GT(getFontHeight(9, "No Such Face"), 1);
}

}  // namespace
