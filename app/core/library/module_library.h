// A library loaded by file name from the program folder on the first call of
// one of its exports, with its exports resolved by name.
//
// The program never links the libraries and modules it loads: it takes each
// export's type from the declaration in the library's C header, through
// QUORVANE_RESOLVE below, so that a header change breaks the build.
#pragma once

#include <QLibrary>
#include <QString>

#include <functional>
#include <type_traits>

// The export `name` of the ModuleLibrary `library`, typed by the declaration of
// ::name in the library's C header (sysutil.h, spot.h, quorvane_modules.h):
// the looked-up name and the type come from the one declaration. Null when the
// library or the export is missing (the error handler has then been told).
#define QUORVANE_RESOLVE(library, name) ((library).function<std::remove_pointer_t<decltype(&::name)>>(#name))

namespace quorvane::core::library {

// Told the file name of a module that cannot be loaded, or the name of an
// export that the loaded module lacks (then with the export name as well).
using ModuleErrorHandler = std::function<void(const QString& fileName, const QString& exportName)>;

class ModuleLibrary {
  public:
    // fileName without folder, e.g. "sysutil.so".
    ModuleLibrary(QString folder, QString fileName);
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    void setErrorHandler(ModuleErrorHandler handler) { errorHandler_ = std::move(handler); }
    const QString& fileName() const { return fileName_; }
    QString filePath() const;

    // Loads the file if it is not loaded yet. False when it cannot be loaded; the
    // error handler has then been told.
    bool load();
    // The export of that name, or null (the error handler has been told).
    QFunctionPointer resolve(const char* exportName);
    // The export of that name, or null without telling the error handler about
    // a missing export (only about a missing file): for optional exports.
    QFunctionPointer resolveIfPresent(const char* exportName);
    template <typename Function>
    Function* function(const char* exportName) {
        return reinterpret_cast<Function*>(resolve(exportName));
    }

  private:
    QString folder_;
    QString fileName_;
    QLibrary library_;
    ModuleErrorHandler errorHandler_;
};

}  // namespace quorvane::core::library
