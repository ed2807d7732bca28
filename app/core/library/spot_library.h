// Typed calls into the spot library: the page goes in as GBK bytes (the
// caller converts it once for all the calls); text results come back as Qt strings and date results
// as local date-times. A missing library or export gives the empty text or an
// invalid date-time (the module's error handler has then been told).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/library/module_library.h"

namespace quorvane::core::library {

class SpotLibrary {
  public:
    explicit SpotLibrary(ModuleLibrary& module) : module_(module) {}

    // First marketplace; form 0 copied text, 1 HTML, 2 (dates only) "now".
    QString tbUser(int form, const QByteArray& gbkPage);
    QString tbOrder(int form, const QByteArray& gbkPage);
    QString tbAddress(int form, const QByteArray& gbkPage);
    QDateTime tbDate(int form, const QByteArray& gbkPage);
    QString tbNotes(int form, const QByteArray& gbkPage);

    // First-marketplace product lines of an HTML page, each joined by "|".
    QString tbProduct(const QByteArray& gbkPage);
    QString tbSize(const QByteArray& gbkPage);
    QString tbColor(const QByteArray& gbkPage);
    QString tbPrice(const QByteArray& gbkPage);
    QString tbAmount(const QByteArray& gbkPage);
    QString tbCheap(const QByteArray& gbkPage);
    QString tbImages(const QByteArray& gbkPage);

    // Second marketplace, copied text only.
    QString ppUser(int form, const QByteArray& gbkPage);
    QString ppOrder(int form, const QByteArray& gbkPage);
    QString ppAddress(int form, const QByteArray& gbkPage);
    QDateTime ppDate(int form, const QByteArray& gbkPage);

    // A search of the latest export stopped at its budget: its values may be
    // incomplete (a product-line list may no longer line up with the items).
    bool lastSearchIncomplete();

    ModuleLibrary& module() { return module_; }

  private:
    ModuleLibrary& module_;
};

}  // namespace quorvane::core::library
