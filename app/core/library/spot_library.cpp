#include "core/library/spot_library.h"

#include "core/text/gbk_text.h"
#include "core/time/date_value.h"

namespace quorvane::library {
namespace {

using FormText = const char*(int, const char*);
using PageText = const char*(const char*);
using FormDate = double(int, const char*);

}  // namespace

QString SpotLibrary::formText(const char* exportName, int form, const QByteArray& gbkPage) {
    auto* fn = module_.function<FormText>(exportName);
    return fn ? text::fromGbkResult(fn(form, gbkPage.constData())) : QString();
}

QString SpotLibrary::pageText(const char* exportName, const QByteArray& gbkPage) {
    auto* fn = module_.function<PageText>(exportName);
    return fn ? text::fromGbkResult(fn(gbkPage.constData())) : QString();
}

QDateTime SpotLibrary::formDate(const char* exportName, int form, const QByteArray& gbkPage) {
    auto* fn = module_.function<FormDate>(exportName);
    return fn ? time::fromDateValue(fn(form, gbkPage.constData())) : QDateTime();
}

QString SpotLibrary::tbUser(int form, const QByteArray& gbkPage) {
    return formText("s_TBuser", form, gbkPage);
}
QString SpotLibrary::tbOrder(int form, const QByteArray& gbkPage) {
    return formText("s_TBorder", form, gbkPage);
}
QString SpotLibrary::tbAddress(int form, const QByteArray& gbkPage) {
    return formText("s_TBaddress", form, gbkPage);
}
QDateTime SpotLibrary::tbDate(int form, const QByteArray& gbkPage) {
    return formDate("s_TBdate", form, gbkPage);
}
QString SpotLibrary::tbNotes(int form, const QByteArray& gbkPage) {
    return formText("s_TBnotes", form, gbkPage);
}

QString SpotLibrary::tbProduct(const QByteArray& gbkPage) {
    return pageText("s_TBproduct", gbkPage);
}
QString SpotLibrary::tbSize(const QByteArray& gbkPage) {
    return pageText("s_TBsize", gbkPage);
}
QString SpotLibrary::tbColor(const QByteArray& gbkPage) {
    return pageText("s_TBcolor", gbkPage);
}
QString SpotLibrary::tbPrice(const QByteArray& gbkPage) {
    return pageText("s_TBprice", gbkPage);
}
QString SpotLibrary::tbAmount(const QByteArray& gbkPage) {
    return pageText("s_TBamount", gbkPage);
}
QString SpotLibrary::tbCheap(const QByteArray& gbkPage) {
    return pageText("s_TBcheap", gbkPage);
}
QString SpotLibrary::tbImages(const QByteArray& gbkPage) {
    return pageText("s_TBimages", gbkPage);
}

QString SpotLibrary::ppUser(int form, const QByteArray& gbkPage) {
    return formText("s_PPuser", form, gbkPage);
}
QString SpotLibrary::ppOrder(int form, const QByteArray& gbkPage) {
    return formText("s_PPorder", form, gbkPage);
}
QString SpotLibrary::ppAddress(int form, const QByteArray& gbkPage) {
    return formText("s_PPaddress", form, gbkPage);
}
QDateTime SpotLibrary::ppDate(int form, const QByteArray& gbkPage) {
    return formDate("s_PPdate", form, gbkPage);
}

}  // namespace quorvane::library
