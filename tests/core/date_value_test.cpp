/*
 * Checks the conversion between date-times and fractional day counts from 1899-12-30, both ways,
 * and the database text forms.
 */
#include <gtest/gtest.h>

#include "core/time/date_value.h"

namespace quorvane::core::time {
namespace {

TEST(DateValue, CountsDaysFrom18991230) {
    EXPECT_DOUBLE_EQ(toDateValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(toDateValue(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before the epoch the time fraction takes the day's sign: 1899-12-29 06:00 is day -1 with
    // 0.25, written -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(toDateValue(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(fromDateValue(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(fromDateValue(39877.5), QDateTime(QDate(2009, 3, 5), QTime(12, 0)));
}

TEST(DateValue, WritesDatabaseTexts) {
    EXPECT_EQ(databaseText(QDateTime(QDate(2009, 3, 5), QTime(8, 30, 0))), "2009-03-05 08:30:00");
    // The year is not padded to four digits.
    EXPECT_EQ(databaseDateText(QDate(987, 1, 2)), "987-01-02");
}

}  // namespace
}  // namespace quorvane::core::time
