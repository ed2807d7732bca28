/*
 * Reads the date and time from the time service's GBK page and decides whether the local clock is
 * far enough off to be set. parseTimePage converts the page to UTF-8 and keeps the block after the
 * server-time marker. It splits that block at each write call, then hands the date piece to
 * readDateText and the three clock assignments to clockValue. The readers share one position that
 * skipBlanks, readNumber and readSeparator advance, so each step starts where the last one
 * stopped.
 */
#include "lookups/time_page.h"

#include <vector>

#include "gbk/gbk.h"

namespace sysutil {
namespace {

// The markers are UTF-8 text, so they can match only after the page has been converted from GBK.
constexpr std::string_view kServerTime = "服务器时间:";
constexpr std::string_view kWrite = "document.write('";

void skipBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
        ++pos;
    }
}

// Anything above 99999 is rejected rather than left to overflow. The position is left after the
// digits: " 2024年" read from 0 gives 2024, with the position at the year sign.
std::optional<int> readNumber(std::string_view text, size_t& pos) {
    skipBlanks(text, pos);
    const size_t start = pos;
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        if (value > 99999) {
            return std::nullopt;
        }
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Consumes one of the given separators after optional blanks.
bool readSeparator(std::string_view text, size_t& pos, std::initializer_list<std::string_view> choices) {
    skipBlanks(text, pos);
    for (std::string_view choice : choices) {
        if (text.substr(pos, choice.size()) == choice) {
            pos += choice.size();
            return true;
        }
    }
    return false;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since the table has no guard. For example, (2000, 2)
    // gives 29 and (1900, 2) gives 28.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The text after the first occurrence of the key, up to the next ";".
std::optional<std::string> assignedValue(std::string_view text, std::string_view key) {
    const size_t at = text.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t start = at + key.size();
    const size_t end = text.find(';', start);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text.substr(start, end - start));
}

// A clock value: a number with optional blanks around it, at most `highest`.
std::optional<int> clockValue(std::string_view text, int highest) {
    size_t pos = 0;
    auto value = readNumber(text, pos);
    skipBlanks(text, pos);
    // The whole text must be the number: "14 " reads as 14, but "14a" fails.
    if (!value || pos != text.size() || *value > highest) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<CivilDateTime> readDateText(std::string_view text) {
    size_t pos = 0;
    auto year = readNumber(text, pos);
    if (!year || !readSeparator(text, pos, {"年", "-", "/"})) {
        return std::nullopt;
    }
    auto month = readNumber(text, pos);
    if (!month || !readSeparator(text, pos, {"月", "-", "/"})) {
        return std::nullopt;
    }
    auto day = readNumber(text, pos);
    if (!day) {
        return std::nullopt;
    }
    // The day sign is optional, so "2024年3月5" and "2024-3-5" both read.
    readSeparator(text, pos, {"日"});
    skipBlanks(text, pos);
    // The month range is checked before daysInMonth, which relies on it. "2024-02-30" fails
    // because February 2024 has 29 days.
    if (pos != text.size() || *year < 1900 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return CivilDateTime{*year, *month, *day, 0, 0, 0};
}

std::optional<CivilDateTime> parseTimePage(std::string_view pageGbk) {
    const std::string page = gbkToUtf8(pageGbk);
    const size_t marker = page.find(kServerTime);
    if (marker == std::string::npos) {
        return std::nullopt;
    }
    std::string_view part = std::string_view(page).substr(marker + kServerTime.size());
    // Cutting at a second marker keeps the search inside the first time block.
    if (const size_t second = part.find(kServerTime); second != std::string_view::npos) {
        part = part.substr(0, second);
    }
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        // pieces[0] is the text before the first write call and pieces[k] the text after the k-th,
        // so six pieces need at least five calls.
        const size_t next = part.find(kWrite, start);
        pieces.push_back(
            part.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        if (next == std::string_view::npos) {
            break;
        }
        start = next + kWrite.size();
    }
    if (pieces.size() < 6) {
        return std::nullopt;
    }
    const size_t dateEnd = pieces[2].find("')");
    if (dateEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view date = pieces[2].substr(0, dateEnd);
    auto hours = assignedValue(pieces[5], "var hrs = ");
    auto minutes = assignedValue(pieces[5], "var min = ");
    auto seconds = assignedValue(pieces[5], "var sec = ");
    if (!hours || !minutes || !seconds) {
        return std::nullopt;
    }
    // The date and the three clock values are read each on its own: joined
    // into one text, a date written with "-" would run into the hours.
    auto dt = readDateText(date);
    auto hour = clockValue(*hours, 23);
    auto minute = clockValue(*minutes, 59);
    auto second = clockValue(*seconds, 59);
    if (!dt || !hour || !minute || !second) {
        return std::nullopt;
    }
    dt->hour = *hour;
    dt->minute = *minute;
    dt->second = *second;
    return dt;
}

// Local 10:59:50 against page 11:00:05 is set, although only 15 seconds apart; local 10:05 against
// page 10:55 is not.
bool clockNeedsSetting(const CivilDateTime& local, const CivilDateTime& page) {
    return local.year != page.year || local.month != page.month || local.day != page.day ||
           local.hour != page.hour;
}

}  // namespace sysutil
