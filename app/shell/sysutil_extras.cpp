/*
 * Looks up each sysutil export by name at every call and calls it if it is found. When the export
 * is missing, the call gives the empty text, false or 0.
 */
#include "sysutil_extras.h"

#include <QCoreApplication>

#include "text/gbk_text.h"

namespace quorvane::shell {

QString SysutilExtras::getIP() {
    auto* fn = sysutil_.function<const char*()>("GetIP");
    // The export's text comes back in GBK and is converted by fromGbkResult.
    return fn ? text::fromGbkResult(fn()) : QString();
}

QString SysutilExtras::getAddress() {
    auto* fn = sysutil_.function<const char*()>("GetAddress");
    return fn ? text::fromGbkResult(fn()) : QString();
}

bool SysutilExtras::setEventPump(void (*pump)()) {
    auto* fn = sysutil_.function<void(void (*)())>("sysutil_setEventPump");
    if (!fn) {
        return false;
    }
    fn(pump);
    return true;
}

int SysutilExtras::xpStyle(intptr_t window, int mode) {
    auto* fn = sysutil_.function<int(intptr_t, int)>("XPstyle");
    return fn ? fn(window, mode) : 0;
}

// Runs the events already pending and returns.
void processPendingEvents() {
    QCoreApplication::processEvents();
}

}  // namespace quorvane::shell
