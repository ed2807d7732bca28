#include "common/incomplete_search.h"

#include <optional>

#include "common/export.h"

namespace spot {
namespace {

thread_local bool incomplete = false;
thread_local std::optional<std::chrono::steady_clock::time_point> deadline;

}  // namespace

void beginExport() {
    incomplete = false;
    deadline.reset();
}

std::chrono::steady_clock::time_point exportDeadline() {
    // The time runs from the first search on: loading sysutil.so on the first
    // call of the process does not count.
    if (!deadline) {
        deadline = std::chrono::steady_clock::now() + kExportSearchTime;
    }
    return *deadline;
}

void markIncomplete() {
    incomplete = true;
}

bool exportIncomplete() {
    return incomplete;
}

}  // namespace spot

SPOT_EXPORT int QUORVANE_CALL spot_lastSearchIncomplete(void) {
    return spot::exportIncomplete() ? 1 : 0;
}
