// The export of about.so. The program calls it on its interface thread with
// its connection; the window is modal over the main window and returns when
// the operator closes it.
#include "about_window.h"
#include "db/database.h"
#include "module_kit.h"
#include "quorvane_modules.h"

#define ABOUT_EXPORT extern "C" __attribute__((visibility("default")))

ABOUT_EXPORT void QUORVANE_CALL loadabout(QuorvaneConnection conn) {
    quorvane::db::Database* db = quorvane::modules::openConnection(conn);
    if (!db) {
        return;
    }
    quorvane::about::AboutWindow window(*db, quorvane::modules::programMainWindow());
    window.exec();
}
