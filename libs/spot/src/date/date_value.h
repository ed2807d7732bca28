// Date-time values as the libraries exchange them: a double holding the days
// since 1899-12-30 plus the fraction of the day, local time.
#pragma once

#include <optional>
#include <string_view>

namespace spot {

// Reads a date text "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"
// ("/" may stand for "-", month, day and time fields may have one digit, spaces
// may follow). nullopt for an empty text, another layout or a date that does not
// exist.
std::optional<double> parseDateText(std::string_view text);
// The current local date and time.
double currentDateValue();
// The payment time of a page: an empty or unreadable text gives the current local
// date and time, the value a caller also gets for a page without a payment time,
// so that a date box is never filled with a meaningless date.
double dateValueOrNow(std::string_view text);

}  // namespace spot
