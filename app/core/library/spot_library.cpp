#include "core/library/spot_library.h"

#include "core/text/gbk_text.h"
#include "core/time/date_value.h"

namespace quorvane::library {
namespace {

using FormText = const char*(int, const char*);
using PageText = const char*(const char*);
using FormDate = double(int, const char*);

}  // namespace

QString SpotLibrary::formText(const char* exportName, int form, const QString& page) {
    auto* fn = module_.function<FormText>(exportName);
    return fn ? text::fromGbkResult(fn(form, text::toGbk(page).constData())) : QString();
}

QString SpotLibrary::pageText(const char* exportName, const QString& page) {
    auto* fn = module_.function<PageText>(exportName);
    return fn ? text::fromGbkResult(fn(text::toGbk(page).constData())) : QString();
}

QDateTime SpotLibrary::formDate(const char* exportName, int form, const QString& page) {
    auto* fn = module_.function<FormDate>(exportName);
    return fn ? time::fromDateValue(fn(form, text::toGbk(page).constData())) : QDateTime();
}

QString SpotLibrary::tbUser(int form, const QString& page) {
    return formText("s_TBuser", form, page);
}
QString SpotLibrary::tbOrder(int form, const QString& page) {
    return formText("s_TBorder", form, page);
}
QString SpotLibrary::tbAddress(int form, const QString& page) {
    return formText("s_TBaddress", form, page);
}
QDateTime SpotLibrary::tbDate(int form, const QString& page) {
    return formDate("s_TBdate", form, page);
}
QString SpotLibrary::tbNotes(int form, const QString& page) {
    return formText("s_TBnotes", form, page);
}

QString SpotLibrary::tbProduct(const QString& page) {
    return pageText("s_TBproduct", page);
}
QString SpotLibrary::tbSize(const QString& page) {
    return pageText("s_TBsize", page);
}
QString SpotLibrary::tbColor(const QString& page) {
    return pageText("s_TBcolor", page);
}
QString SpotLibrary::tbPrice(const QString& page) {
    return pageText("s_TBprice", page);
}
QString SpotLibrary::tbAmount(const QString& page) {
    return pageText("s_TBamount", page);
}
QString SpotLibrary::tbCheap(const QString& page) {
    return pageText("s_TBcheap", page);
}
QString SpotLibrary::tbImages(const QString& page) {
    return pageText("s_TBimages", page);
}

QString SpotLibrary::ppUser(int form, const QString& page) {
    return formText("s_PPuser", form, page);
}
QString SpotLibrary::ppOrder(int form, const QString& page) {
    return formText("s_PPorder", form, page);
}
QString SpotLibrary::ppAddress(int form, const QString& page) {
    return formText("s_PPaddress", form, page);
}
QDateTime SpotLibrary::ppDate(int form, const QString& page) {
    return formDate("s_PPdate", form, page);
}

}  // namespace quorvane::library
