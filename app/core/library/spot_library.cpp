/*
 * Each spot export gets a method that looks it up by name on every call, passes the caller's GBK
 * page bytes and converts the result. Text goes through fromGbkResult and dates through
 * fromDateValue. The three helpers in the unnamed namespace hold the null check for each shape, so
 * a missing export gives an empty QString or a default QDateTime instead of a call. The library is
 * therefore loaded lazily, by the first of these methods to run. The form number is passed through
 * unchanged; the helpers do not check its range.
 */
#include "core/library/spot_library.h"

#include "core/text/gbk_text.h"
#include "core/time/date_value.h"
#include "spot/spot.h"

namespace quorvane::core::library {
namespace {

// The three shapes of the spot exports. Each export is resolved with its own
// declared type, so one whose declaration leaves its shape fails to build.
using FormText = decltype(&::s_TBuser);
using PageText = decltype(&::s_TBproduct);
using FormDate = decltype(&::s_TBdate);

// constData() hands the module a zero-terminated pointer into the caller's array, which stays
// alive for the whole call, so the module reads the page without a copy.
QString formText(FormText fn, int form, const QByteArray& gbkPage) {
    return fn ? core::text::fromGbkResult(fn(form, gbkPage.constData())) : QString();
}

QString pageText(PageText fn, const QByteArray& gbkPage) {
    return fn ? core::text::fromGbkResult(fn(gbkPage.constData())) : QString();
}

// A null fn gives a default-constructed QDateTime, which reports isValid() as false, so callers
// can tell a missing export apart from any real date.
QDateTime formDate(FormDate fn, int form, const QByteArray& gbkPage) {
    return fn ? core::time::fromDateValue(fn(form, gbkPage.constData())) : QDateTime();
}

}  // namespace

QString SpotLibrary::tbUser(int form, const QByteArray& gbkPage) {
    // The lookup runs again on each call, through load() and QLibrary::resolve, so the methods
    // keep no cached pointers and behave the same before and after a failed load.
    return formText(QUORVANE_RESOLVE(module_, s_TBuser), form, gbkPage);
}
QString SpotLibrary::tbOrder(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_TBorder), form, gbkPage);
}
QString SpotLibrary::tbAddress(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_TBaddress), form, gbkPage);
}
QDateTime SpotLibrary::tbDate(int form, const QByteArray& gbkPage) {
    return formDate(QUORVANE_RESOLVE(module_, s_TBdate), form, gbkPage);
}
QString SpotLibrary::tbNotes(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_TBnotes), form, gbkPage);
}

QString SpotLibrary::tbProduct(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBproduct), gbkPage);
}
QString SpotLibrary::tbSize(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBsize), gbkPage);
}
QString SpotLibrary::tbColor(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBcolor), gbkPage);
}
QString SpotLibrary::tbPrice(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBprice), gbkPage);
}
QString SpotLibrary::tbAmount(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBamount), gbkPage);
}
QString SpotLibrary::tbCheap(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBcheap), gbkPage);
}
QString SpotLibrary::tbImages(const QByteArray& gbkPage) {
    return pageText(QUORVANE_RESOLVE(module_, s_TBimages), gbkPage);
}

bool SpotLibrary::lastSearchIncomplete() {
    // A missing export reads as a complete search, because the null fn makes the result false; any
    // nonzero value from the export means incomplete.
    const auto fn = QUORVANE_RESOLVE(module_, spot_lastSearchIncomplete);
    return fn && fn() != 0;
}

QString SpotLibrary::ppUser(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_PPuser), form, gbkPage);
}
QString SpotLibrary::ppOrder(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_PPorder), form, gbkPage);
}
QString SpotLibrary::ppAddress(int form, const QByteArray& gbkPage) {
    return formText(QUORVANE_RESOLVE(module_, s_PPaddress), form, gbkPage);
}
QDateTime SpotLibrary::ppDate(int form, const QByteArray& gbkPage) {
    return formDate(QUORVANE_RESOLVE(module_, s_PPdate), form, gbkPage);
}

}  // namespace quorvane::core::library
