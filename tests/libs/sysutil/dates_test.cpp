/*
 * Tests changdate, which turns a day-count date value into text, against the program's own
 * core::time conversions; valueOf builds such values from a date and time. Kind 0 gives the date,
 * kind 2 the date and time, and kind 1 the date with the current time of day, while other kinds
 * answer null. The last tests check the system type and the display metrics when no GUI
 * application exists.
 */
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/time/date_value.h"
#include "gbk_fixture.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

double valueOf(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return core::time::toDateValue(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

TEST(Changdate, WritesDateOrDateAndTime) {
    const double value = valueOf(2009, 3, 5, 14, 7, 9);
    // Day 39877 counts from 1899-12-30, and 14:07:09 is 50829 of a day's 86400 seconds, which
    // gives the fraction.
    EXPECT_DOUBLE_EQ(value, 39877.0 + (14 * 3600 + 7 * 60 + 9) / 86400.0);
    EXPECT_EQ(result(changdate(value, 0)), "2009-03-05");
    EXPECT_EQ(result(changdate(value, 2)), "2009-03-05 14:07:09");
    EXPECT_EQ(changdate(value, 3), nullptr);
    EXPECT_EQ(changdate(value, -1), nullptr);
}

TEST(Changdate, KindOneTakesTheCurrentTimeOfDay) {
    const double value = valueOf(2009, 3, 5, 14, 7, 9);
    // Reading the clock before and after brackets the call: if both fall in the same second, the
    // text must show that second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QTime before = QTime::currentTime();
        const std::string text = result(changdate(value, 1));
        const QTime after = QTime::currentTime();
        if (before.second() != after.second()) {
            continue;  // the clock ticked during the call: try again
        }
        EXPECT_EQ(text, "2009-03-05 " + before.toString("hh:mm:ss").toStdString());
        return;
    }
    FAIL() << "the clock kept ticking";
}

TEST(Changdate, AgreesWithTheProgramsOwnDateValues) {
    // Year without leading zeros, two-digit fields, dates before 1899-12-30,
    // and values that round up to the next midnight.
    struct Case {
        QDateTime when;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(987, 1, 2), QTime(0, 0)), "987-01-02 00:00:00"},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), "1899-12-29 06:00:00"},
        {QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), "1899-12-30 23:59:59"},
        {QDateTime(QDate(2000, 2, 29), QTime(12, 0)), "2000-02-29 12:00:00"},
        {QDateTime(QDate(2026, 12, 31), QTime(0, 0, 1)), "2026-12-31 00:00:01"},
    };
    for (const Case& c : cases) {
        const double value = core::time::toDateValue(c.when);
        EXPECT_EQ(result(changdate(value, 2)), c.text);
        EXPECT_EQ(core::time::fromDateValue(value), c.when) << c.text;
    }
    // Day -1 is 1899-12-29, and the fraction .25 counts forward from that day as six hours rather
    // than back from it.
    EXPECT_EQ(result(changdate(-1.25, 2)), "1899-12-29 06:00:00");
    // A value a billionth of a day short of day 1 rounds up to its next second, which is midnight
    // of 1899-12-31.
    EXPECT_EQ(result(changdate(1.0 - 1e-9, 2)), "1899-12-31 00:00:00");
}

TEST(SystemType, LinuxIsReportedAsAnUnlistedSystem) {
    EXPECT_EQ(getSystemType(), 0);
}

// Even a null face name gives 0 here rather than a measurement.
TEST(DisplayMetrics, AreZeroWithoutAGuiApplication) {
    EXPECT_EQ(pxDpi(), 0);
    EXPECT_EQ(pyDpi(), 0);
    EXPECT_EQ(getFontHeight(9, "WenQuanYi Micro Hei"), 0);
    EXPECT_EQ(getFontWidth(9, nullptr), 0);
}

}  // namespace
}  // namespace quorvane::testing
