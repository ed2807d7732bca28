// Reading the current time from the public time service's page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "metrics/date_text.h"

namespace sysutil {

// The date and time that the time page (GBK) shows: the text after
// "服务器时间:" (up to a second one, if any) is cut at every
// "document.write('"; the third piece holds the date up to "')", the sixth the
// assignments "var hrs = ", "var min = " and "var sec = ", each up to ";".
// The date reads as readDateText does; the values are plain numbers.
// nullopt when a marker is missing or the result is no valid date-time.
std::optional<CivilDateTime> parseTimePage(std::string_view pageGbk);

// Reads a date written "Y年M月D日", "Y-M-D" or "Y/M/D" (UTF-8; blanks between
// the parts allowed); the time of day is 0.
std::optional<CivilDateTime> readDateText(std::string_view utf8);

// The clock is set when the date or the hour differs; differences within the
// same hour are left alone.
bool clockNeedsSetting(const CivilDateTime& local, const CivilDateTime& page);

}  // namespace sysutil
