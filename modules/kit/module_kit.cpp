/*
 * Turns a module export's inputs into what its windows need: GBK arguments become Qt text, a
 * connection handle becomes an open database or null, and an owner window is found. It also
 * locates the folder this library was loaded from through dladdr, keeps one process-wide set of
 * prompts, and brings a window forward.
 */
#include "module_kit.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

#include <dlfcn.h>

#include "core/text/gbk_text.h"
#include "db/database.h"
#include "ui/widget_prompts.h"
#include "ui/window_frame.h"

namespace quorvane::modules {

QString callText(const char* value) {
    return value ? core::text::fromGbk(QByteArray(value)) : QString();
}

db::Database* openConnection(QuorvaneConnection conn) {
    db::Database* db = quorvane_module_database(conn);
    return db && db->isOpen() ? db : nullptr;
}

QWidget* programMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A visible QMainWindow is preferred; when there is none, the active window is returned,
        // and that can be null.
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) {
            return widget;
        }
    }
    return QApplication::activeWindow();
}

QString folderOf(const void* address) {
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object; the application folder is used
    // then.
    if (dladdr(address, &info) == 0 || !info.dli_fname) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

ui::WidgetPrompts& modulePrompts() {
    // Allocated once and never deleted, so no destructor runs for it at process exit.
    static auto* shared = new ui::WidgetPrompts;  // lives as long as the process
    return *shared;
}

void presentWindow(QWidget* window) {
    // Centring only while the window is hidden leaves a window the operator has already moved
    // where it is.
    if (!window->isVisible()) {
        ui::centreOverOwner(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// callText lives in this library, so dladdr yields this library's folder. file_ is declared before
// library_, so it is constructed first and can be handed to library_.
ModuleSysutil::ModuleSysutil()
    : file_(folderOf(reinterpret_cast<const void*>(&callText)), QStringLiteral("sysutil.so")),
      library_(file_) {}

}  // namespace quorvane::modules
