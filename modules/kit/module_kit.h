// What every companion module needs at its exports: the call's GBK texts as
// Qt strings, the program's connection behind a handle, the program's main
// window as the owner of the module's windows, the folder the module lies in
// (the program folder), the one set of message boxes, and showing a window
// over its owner.
#pragma once

#include <QString>
#include <QWidget>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "quorvane_modules.h"

namespace quorvane::db {
class Database;
}

namespace quorvane::ui {
class WidgetPrompts;
}

namespace quorvane::modules {

// A text argument of an export (GBK, null as the empty text).
QString callText(const char* value);
// The program's connection behind the handle, or null when there is none or
// it is closed.
db::Database* openConnection(QuorvaneConnection conn);
// The program's main window (its visible QMainWindow), else the active window.
QWidget* programMainWindow();
// The folder of the shared library that holds `address` (a function of the
// module): the program folder.
QString folderOf(const void* address);
// The message boxes of the module's windows (one for the whole process).
ui::WidgetPrompts& modulePrompts();
// Shows a module window: centred over its owner the first time, then raised
// and activated.
void presentWindow(QWidget* window);

// sysutil.so from the program folder, loaded for the module's own calls.
class ModuleSysutil {
  public:
    ModuleSysutil();
    core::library::SysutilLibrary& library() { return library_; }

  private:
    core::library::ModuleLibrary file_;
    core::library::SysutilLibrary library_;
};

}  // namespace quorvane::modules
