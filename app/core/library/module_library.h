// A library loaded by file name from the program folder on the first call of
// one of its exports, with its exports resolved by name.
#pragma once

#include <QLibrary>
#include <QString>

#include <functional>

namespace quorvane::library {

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

}  // namespace quorvane::library
