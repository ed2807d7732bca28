/*
 * Holds the program's pump function in an atomic pointer set by the exported setter. A null
 * pointer clears it, and runEventPump calls the pump only when one is set.
 */
#include "http/event_pump.h"

#include <atomic>

#include "common/export.h"

namespace sysutil {
namespace {

using EventPump = void(QUORVANE_CALL*)(void);
std::atomic<EventPump> registeredPump{nullptr};

}  // namespace

void runEventPump() {
    if (EventPump pump = registeredPump.load()) {
        pump();
    }
}

bool hasEventPump() {
    return registeredPump.load() != nullptr;
}

}  // namespace sysutil

SYSUTIL_EXPORT void QUORVANE_CALL sysutil_setEventPump(void(QUORVANE_CALL* pump)(void)) {
    sysutil::registeredPump.store(pump);
}
