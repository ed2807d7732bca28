/*
 * Holds the session's shared pieces. Modules are loaded once per file name and cached, errors from
 * every cached module go to one handler that can be replaced at any time, and order windows are
 * remembered through guarded pointers so deleted ones are skipped.
 */
#include "ui/app_context.h"

namespace quorvane {

// sysutil.so is loaded through module(), so it is cached like any other module; companions_ gets
// the same lookup and the address of db_ as an integer.
AppContext::AppContext(QString programFolder, QString configPath, ui::Prompts& prompts)
    : programFolder_(std::move(programFolder)),
      config_(std::move(configPath)),
      prompts_(prompts),
      sysutil_(module(QStringLiteral("sysutil.so"))),
      companions_([this](const QString& fileName) -> library::ModuleLibrary& { return module(fileName); },
                  reinterpret_cast<intptr_t>(&db_)) {}

// The first request for a file name creates the library and later requests return that same
// object; the map owns it through unique_ptr, so a returned reference stays valid while its entry
// is kept.
library::ModuleLibrary& AppContext::module(const QString& fileName) {
    auto it = modules_.find(fileName);
    if (it == modules_.end()) {
        auto created = std::make_unique<library::ModuleLibrary>(programFolder_, fileName);
        // The handler is looked up at report time, so one set later still applies.
        created->setErrorHandler([this](const QString& file, const QString& exportName) {
            // With no handler set, module errors are dropped.
            if (moduleErrorHandler_) {
                moduleErrorHandler_(file, exportName);
            }
        });
        it = modules_.emplace(fileName, std::move(created)).first;
    }
    return *it->second;
}

void AppContext::setModuleErrorHandler(library::ModuleErrorHandler handler) {
    moduleErrorHandler_ = std::move(handler);
}

void AppContext::trackOrderWindow(QWidget* window) {
    // Entries are never removed; a QPointer turns null once its window is deleted.
    orderWindows_.append(QPointer<QWidget>(window));
}

bool AppContext::hasOpenOrderWindow() const {
    for (const QPointer<QWidget>& window : orderWindows_) {
        // Deleted or hidden windows don't count as open.
        if (window && window->isVisible()) {
            return true;
        }
    }
    return false;
}

}  // namespace quorvane
