// Date-time values (days since 1899-12-30 plus the fraction of the day) and
// their database text form.
#pragma once

#include <optional>
#include <string>

namespace sysutil {

struct CivilDateTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// Splits a date-time value into its calendar fields, rounded to the second.
// Negative values count days back from 1899-12-30 with the fraction of the day
// always counted forward, as such values are defined.
CivilDateTime civilFromDateValue(double value);
// The inverse of civilFromDateValue.
double dateValueFromCivil(const CivilDateTime& dt);

// kind 0: "Y-MM-DD"; kind 1: date and the current local time of day; kind 2:
// date and the value's own time. Any other kind: nullopt.
std::optional<std::string> formatDateValue(double value, int kind);

}  // namespace sysutil
