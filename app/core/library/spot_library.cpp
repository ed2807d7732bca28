#include "core/library/spot_library.h"

#include "core/text/gbk_text.h"
#include "core/time/date_value.h"
#include "spot/spot.h"

namespace quorvane::library {
namespace {

// The three shapes of the spot exports. Each export is resolved with its own
// declared type, so one whose declaration leaves its shape fails to build.
using FormText = decltype(&::s_TBuser);
using PageText = decltype(&::s_TBproduct);
using FormDate = decltype(&::s_TBdate);

QString formText(FormText fn, int form, const QString& page) {
    return fn ? text::fromGbkResult(fn(form, text::toGbk(page).constData())) : QString();
}

QString pageText(PageText fn, const QString& page) {
    return fn ? text::fromGbkResult(fn(text::toGbk(page).constData())) : QString();
}

QDateTime formDate(FormDate fn, int form, const QString& page) {
    return fn ? time::fromDateValue(fn(form, text::toGbk(page).constData())) : QDateTime();
}

}  // namespace

QString SpotLibrary::tbUser(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_TBuser), form, page);
}
QString SpotLibrary::tbOrder(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_TBorder), form, page);
}
QString SpotLibrary::tbAddress(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_TBaddress), form, page);
}
QDateTime SpotLibrary::tbDate(int form, const QString& page) {
    return formDate(QUORVANE_RESOLVE(module_, s_TBdate), form, page);
}
QString SpotLibrary::tbNotes(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_TBnotes), form, page);
}

QString SpotLibrary::tbProduct(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBproduct), page);
}
QString SpotLibrary::tbSize(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBsize), page);
}
QString SpotLibrary::tbColor(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBcolor), page);
}
QString SpotLibrary::tbPrice(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBprice), page);
}
QString SpotLibrary::tbAmount(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBamount), page);
}
QString SpotLibrary::tbCheap(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBcheap), page);
}
QString SpotLibrary::tbImages(const QString& page) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBimages), page);
}

QString SpotLibrary::ppUser(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_PPuser), form, page);
}
QString SpotLibrary::ppOrder(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_PPorder), form, page);
}
QString SpotLibrary::ppAddress(int form, const QString& page) {
    return formText(QUORVANE_RESOLVE(module_, s_PPaddress), form, page);
}
QDateTime SpotLibrary::ppDate(int form, const QString& page) {
    return formDate(QUORVANE_RESOLVE(module_, s_PPdate), form, page);
}

}  // namespace quorvane::library
