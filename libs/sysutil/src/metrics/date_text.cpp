/*
 * Converts between date values and civil date-times, and formats a value as text for the changdate
 * export. A date value is a double that counts whole days from 1899-12-30 and holds the time of
 * day in its fraction. changdate passes the value and a kind to formatDateValue, which reads it
 * through civilFromDateValue. Both directions shift day counts by kEpochOffset to reach days since
 * 1970-01-01, the count the calendar routines work in.
 */
#include "date_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "common/export.h"
#include "common/result_slot.h"

namespace sysutil {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March so the leap day falls at the end of a year. era is floored, so
    // negative years land in the right 400-year block.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// This is negative because 1899-12-30 lies before 1970-01-01. Value 0 therefore maps to
// 1899-12-30, and 25569 maps to 1970-01-01.
const long long kEpochOffset = daysFromCivil(1899, 12, 30);

// "00" + the number, keeping the rightmost two characters.
std::string twoDigits(int n) {
    // For example, 5 gives "05", 12 gives "12" and 123 gives "23".
    std::string text = "00" + std::to_string(n);
    return text.substr(text.size() - 2);
}

}  // namespace

CivilDateTime civilFromDateValue(double value) {
    // NaN and the infinities read as 0, that is 1899-12-30 00:00.
    if (!std::isfinite(value)) {
        value = 0;
    }
    double wholeDays = std::trunc(value);
    // The fraction is taken without its sign. So -1.25 means 1899-12-29 at 06:00, the same time of
    // day that 1.25 gives on its own day.
    long long seconds = std::llround(std::fabs(value - wholeDays) * 86400.0);
    auto days = static_cast<long long>(wholeDays);
    if (seconds >= 86400) {
        // Rounding reached the next midnight: one day later in time.
        seconds -= 86400;
        days += 1;
    }
    CivilDateTime dt{};
    civilFromDays(days + kEpochOffset, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(seconds / 3600);
    dt.minute = static_cast<int>(seconds / 60 % 60);
    dt.second = static_cast<int>(seconds % 60);
    return dt;
}

double dateValueFromCivil(const CivilDateTime& dt) {
    long long days =
        daysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day)) - kEpochOffset;
    double fraction = (dt.hour * 3600.0 + dt.minute * 60.0 + dt.second) / 86400.0;
    // This mirrors civilFromDateValue: for days before 1899-12-30 the time is subtracted, so
    // 1899-12-29 06:00 gives -1.25.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<std::string> formatDateValue(double value, int kind) {
    if (kind < 0 || kind > 2) {
        return std::nullopt;
    }
    CivilDateTime dt = civilFromDateValue(value);
    std::string text = std::to_string(dt.year) + "-" + twoDigits(dt.month) + "-" + twoDigits(dt.day);
    if (kind == 0) {
        return text;
    }
    int hour = dt.hour;
    int minute = dt.minute;
    int second = dt.second;
    if (kind == 1) {
        // Kind 1 keeps the value's date but shows the current local time of day; kind 2 shows the
        // value's own time.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    return text + " " + twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

namespace {
ResultSlot changdateSlot;
}

}  // namespace sysutil

SYSUTIL_EXPORT const char* QUORVANE_CALL changdate(double value, int kind) {
    auto text = sysutil::formatDateValue(value, kind);
    if (!text) {
        // An unknown kind gives a null pointer rather than text.
        return nullptr;
    }
    return sysutil::changdateSlot.store(std::move(*text));
}
