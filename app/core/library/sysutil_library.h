// Typed calls into the sysutil library: texts go in and come out as Qt
// strings, converted to and from GBK at the boundary. A missing library or
// export gives the empty text or 0.
#pragma once

#include <QString>

#include "library/module_library.h"

namespace quorvane::library {

class SysutilLibrary {
  public:
    explicit SysutilLibrary(ModuleLibrary& module) : module_(module) {}

    QString encryption(const QString& plain);
    QString decrypt(const QString& cipherText);
    // Date text of a date-time value: kind 0 date, 1 date with the current time
    // of day, 2 date with the value's time.
    QString changdate(double dateValue, int kind);
    int getSystemType();
    QString urlCode(const QString& text);

    ModuleLibrary& module() { return module_; }

  private:
    ModuleLibrary& module_;
};

}  // namespace quorvane::library
