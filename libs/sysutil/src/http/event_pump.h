// The calling program's event pump: a function that processes the pending
// events of its windows. Long transfers run it between reads so that the
// windows keep repainting; without one they simply block.
#pragma once

namespace sysutil {

// Runs the registered pump, if any.
void runEventPump();
// True when a pump is registered.
bool hasEventPump();

}  // namespace sysutil
