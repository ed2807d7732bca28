// Setting the system clock from the public time service.
#include <cstring>
#include <ctime>

#include "common/export.h"
#include "common/hosts.h"
#include "http/transfer.h"
#include "lookups/time_page.h"

namespace {

sysutil::CivilDateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local calendar fields, where years count from 1900 and months from 0;
    // hence the offsets to match CivilDateTime.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Sets the clock to the local date-time; a refusal (no privilege) is ignored.
void setLocalClock(const sysutil::CivilDateTime& dt) {
    std::tm local{};
    local.tm_year = dt.year - 1900;
    local.tm_mon = dt.month - 1;
    local.tm_mday = dt.day;
    local.tm_hour = dt.hour;
    local.tm_min = dt.minute;
    local.tm_sec = dt.second;
    // -1 lets mktime decide whether daylight saving applies to that local time.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return;
    }
    const timespec value{seconds, 0};
    clock_settime(CLOCK_REALTIME, &value);
}

}  // namespace

SYSUTIL_EXPORT void QUORVANE_CALL AutoSetTime(void) {
    const std::string host = sysutil::serviceHost(sysutil::ServiceRole::Time);
    // With no time host configured there is nothing to do.
    if (host.empty()) {
        return;
    }
    auto page = sysutil::plainGet("http://" + host + "/stime.asp");
    if (!page) {
        return;
    }
    // Cuts the body at its first zero byte, so nothing after it reaches the parser.
    page->resize(std::strlen(page->c_str()));
    auto pageTime = sysutil::parseTimePage(*page);
    // The clock is set only when the page parses and differs from the local clock in date or hour.
    if (pageTime && sysutil::clockNeedsSetting(localNow(), *pageTime)) {
        setLocalClock(*pageTime);
    }
}
