// Typed calls into the spot library: the page goes in as a Qt string and is
// handed over as GBK; text results come back as Qt strings and date results
// as local date-times. A missing library or export gives the empty text or an
// invalid date-time (the module's error handler has then been told).
#pragma once

#include <QDateTime>
#include <QString>

#include "core/library/module_library.h"

namespace quorvane::library {

class SpotLibrary {
  public:
    explicit SpotLibrary(ModuleLibrary& module) : module_(module) {}

    // First marketplace; form 0 copied text, 1 HTML, 2 (dates only) "now".
    QString tbUser(int form, const QString& page);
    QString tbOrder(int form, const QString& page);
    QString tbAddress(int form, const QString& page);
    QDateTime tbDate(int form, const QString& page);
    QString tbNotes(int form, const QString& page);

    // First-marketplace product lines of an HTML page, each joined by "|".
    QString tbProduct(const QString& page);
    QString tbSize(const QString& page);
    QString tbColor(const QString& page);
    QString tbPrice(const QString& page);
    QString tbAmount(const QString& page);
    QString tbCheap(const QString& page);
    QString tbImages(const QString& page);

    // Second marketplace, copied text only.
    QString ppUser(int form, const QString& page);
    QString ppOrder(int form, const QString& page);
    QString ppAddress(int form, const QString& page);
    QDateTime ppDate(int form, const QString& page);

    ModuleLibrary& module() { return module_; }

  private:
    ModuleLibrary& module_;
};

}  // namespace quorvane::library
