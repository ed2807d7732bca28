// The sysutil exports the shell calls by name: the public address lookups, the
// event pump of the HTTP client and the classic control painting. A missing
// export gives the empty text, 0 or false.
#pragma once

#include <QString>

#include <cstdint>

#include "library/module_library.h"

namespace quorvane::shell {

class SysutilExtras {
  public:
    explicit SysutilExtras(library::ModuleLibrary& sysutil) : sysutil_(sysutil) {}

    // The computer's public IP address text, empty when the lookup fails.
    QString getIP();
    // The location text of that address, empty when the lookup fails.
    QString getAddress();
    // Lets the library run pending window events while it waits for the network.
    bool setEventPump(void (*pump)());
    // Turns the classic control painting on (mode 1) or off (0) for a window
    // (0: every window of the interface thread).
    int xpStyle(intptr_t window, int mode);

  private:
    library::ModuleLibrary& sysutil_;
};

// The event pump the program registers: runs the pending window events.
void processPendingEvents();

}  // namespace quorvane::shell
