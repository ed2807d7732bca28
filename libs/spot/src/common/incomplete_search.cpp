#include "common/incomplete_search.h"

#include "common/export.h"

namespace spot {
namespace {

thread_local bool incomplete = false;

}  // namespace

void beginExport() {
    incomplete = false;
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
