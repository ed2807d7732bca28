/*
 * Loads one library file from a fixed folder when it is first needed and resolves its exports by
 * name. It reports a file that will not load, or a missing export, to the optional error handler.
 * Once load() succeeds it only checks isLoaded(), so both resolve methods call it every time. A
 * failed load is tried again, and reported again, on each later call.
 */
#include "core/library/module_library.h"

#include <QDir>

namespace quorvane::core::library {

ModuleLibrary::ModuleLibrary(QString folder, QString fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

QString ModuleLibrary::filePath() const {
    return QDir(folder_).filePath(fileName_);
}

bool ModuleLibrary::load() {
    if (library_.isLoaded()) {
        return true;
    }
    // A full path with the exact file name: no search path, no name decoration.
    library_.setFileName(filePath());
    if (library_.load()) {
        return true;
    }
    if (errorHandler_) {
        errorHandler_(fileName_, QString());
    }
    return false;
}

QFunctionPointer ModuleLibrary::resolve(const char* exportName) {
    if (!load()) {
        return nullptr;
    }
    QFunctionPointer symbol = library_.resolve(exportName);
    if (!symbol && errorHandler_) {
        errorHandler_(fileName_, QString::fromLatin1(exportName));
    }
    return symbol;
}

// Goes through load(), so a missing file is still reported; only a missing export is passed over
// silently.
QFunctionPointer ModuleLibrary::resolveIfPresent(const char* exportName) {
    return load() ? library_.resolve(exportName) : nullptr;
}

}  // namespace quorvane::core::library
