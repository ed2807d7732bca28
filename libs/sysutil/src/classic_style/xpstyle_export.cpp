// The XPstyle export: the classic control painting for one window or for every
// window of the calling thread.
#include <QWidget>

#include "classic_style/style_registry.h"
#include "common/export.h"

// window is the native window id of a Qt widget (QWidget::winId()), 0 for the
// whole interface thread. Mode 1 (any non-zero mode for one window) turns the
// painting on, 0 off. The result is 1 when the state changed, 0 when it was
// already so, the window is of no painted kind or no window, or the call
// comes from a thread without widgets.
SYSUTIL_EXPORT int QUORVANE_CALL XPstyle(intptr_t window, int mode) {
    sysutil::classic::StyleRegistry* registry = sysutil::classic::StyleRegistry::forCallingThread();
    if (!registry) {
        return 0;
    }
    if (window != 0) {
        QWidget* widget = QWidget::find(static_cast<WId>(window));
        if (!widget) {
            return 0;
        }
        return (mode != 0 ? registry->takeOver(widget) : registry->giveBack(widget)) ? 1 : 0;
    }
    switch (mode) {
        case 1:
            return registry->turnOnForThread() ? 1 : 0;
        case 0:
            return registry->turnOffForThread() ? 1 : 0;
        default:
            return 0;
    }
}
