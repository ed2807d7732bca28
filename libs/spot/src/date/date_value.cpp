/*
 * Turns date texts and the local clock into the libraries' serial date value. parseDateText walks
 * the text once with readNumber and skip, accepts only the layouts its header names, then checks
 * ranges before dateValue converts the fields. dateValue counts whole days through daysFromCivil,
 * measured from 1899-12-30, and adds the fraction of the day. dateValueOrNow falls back to the
 * current local time whenever parsing fails.
 */
#include "date_value.h"

#include <ctime>

namespace spot {
namespace {

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
long long daysFromCivil(long long year, int month, int day) {
    // Years are counted from March so that the leap day ends the year; 2000-02-29 is reckoned as
    // the last day of year 1999.
    year -= month <= 2;
    // Floor division for negative years: year -1 gives era -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Months March to February become 0 to 11; (153*m+2)/5 adds up the 31- and 30-day months, e.g.
    // m=1 (April) gives 31.
    const long long dayOfYear = (153LL * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts the count so that 1970-01-01 gives 0.
    return era * 146097 + dayOfEra - 719468;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

double dateValue(int year, int month, int day, int hour, int minute, int second) {
    // Example: 1900-01-01 gives 2.
    const long long days = daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30);
    // 12:00:00 gives 0.5.
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before 1899-12-30 the whole days count back while the fraction of the day
    // still counts forward.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

// Reads 1 to maxDigits decimal digits at text[pos].
bool readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, int& value) {
    std::size_t digits = 0;
    value = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool skip(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<double> parseDateText(std::string_view text) {
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Exactly four year digits must open the text, so "24-1-5" fails.
    if (!readNumber(text, pos, 4, year) || pos != 4) {
        return std::nullopt;
    }
    // The same separator must stand between month and day, so "2024-01/05" fails.
    const char separator = pos < text.size() ? text[pos] : '\0';
    if (separator != '-' && separator != '/') {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, 2, month) || !skip(text, pos, separator) || !readNumber(text, pos, 2, day)) {
        return std::nullopt;
    }
    // A date followed only by spaces passes with time 00:00:00.
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
        std::size_t timePos = pos + 1;
        while (timePos < text.size() && text[timePos] == ' ') {
            ++timePos;
        }
        if (timePos < text.size()) {
            pos = timePos;
            if (!readNumber(text, pos, 2, hour) || !skip(text, pos, ':') ||
                !readNumber(text, pos, 2, minute)) {
                return std::nullopt;
            }
            // Seconds are optional, but a colon must be followed by digits.
            if (skip(text, pos, ':') && !readNumber(text, pos, 2, second)) {
                return std::nullopt;
            }
        }
    }
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    // readNumber never gives negative values, so hour, minute and second need only upper bounds;
    // daysInMonth rejects 2023-02-29.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    return dateValue(year, month, day, hour, minute, second);
}

double currentDateValue() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_sec can be 60 in a leap second; clamping keeps the fraction inside its minute.
    return dateValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec > 59 ? 59 : local.tm_sec);
}

double dateValueOrNow(std::string_view text) {
    const std::optional<double> value = parseDateText(text);
    return value ? *value : currentDateValue();
}

}  // namespace spot
