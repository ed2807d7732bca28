/*
 * Each sysutil export gets a method that looks it up by name on every call, converts Qt string
 * arguments to GBK bytes and converts GBK results back. When the export is missing, the method
 * falls back to empty text, 0, false, None or Failed. The file also supplies the event pump that
 * the library can call during transfers. The thread-local depth counter around that pump lets
 * insideEventPump tell whether the calling thread is nested in a transfer.
 */
#include "core/library/sysutil_library.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>

#include "core/text/gbk_text.h"
#include "sysutil/sysutil.h"

namespace quorvane::core::library {
namespace {

// How deep the calling thread is inside transfers' event pumps.
thread_local int pumpDepth = 0;

// The counter goes up before processEvents and down after it. An event handled inside it can start
// another transfer and enter the pump again, so the depth then reaches 2. thread_local gives each
// thread its own count.
void QUORVANE_CALL processEventsPump() {
    ++pumpDepth;
    QCoreApplication::processEvents();
    --pumpDepth;
}

// The bytes of an httpPostByte result: its length is the 32-bit little-endian
// word just before the pointer.
QByteArray byteResult(const char* result) {
    // A null result means the request gave nothing, so the length word is not read.
    if (!result) {
        return {};
    }
    // The four bytes just before the pointer hold the length, lowest byte first. For example 0x10,
    // 0x01, 0x00, 0x00 give 0x110 = 272. QByteArray then copies exactly that many bytes, zero
    // bytes included.
    const auto* word = reinterpret_cast<const unsigned char*>(result) - 4;
    const uint32_t length =
        uint32_t{word[0]} | uint32_t{word[1]} << 8 | uint32_t{word[2]} << 16 | uint32_t{word[3]} << 24;
    return QByteArray(result, static_cast<qsizetype>(length));
}

}  // namespace

// The temporary array from toGbk lives until the end of the full expression, so its constData()
// pointer stays valid while fn runs; the same holds for every converted argument below.
QString SysutilLibrary::encryption(const QString& plain) {
    auto* fn = QUORVANE_RESOLVE(module_, Encryption);
    return fn ? core::text::fromGbkResult(fn(core::text::toGbk(plain).constData())) : QString();
}

QString SysutilLibrary::decrypt(const QString& cipherText) {
    auto* fn = QUORVANE_RESOLVE(module_, Decrypt);
    return fn ? core::text::fromGbkResult(fn(core::text::toGbk(cipherText).constData())) : QString();
}

bool SysutilLibrary::setCipherKey(const QString& keyText) {
    auto* fn = QUORVANE_RESOLVE(module_, sysutil_setCipherKey);
    if (!fn) {
        return false;
    }
    // Empty text passes a null pointer, which removes the key. The temporary Latin-1 array lasts
    // to the end of this statement. The true returned only says that the export exists.
    fn(keyText.isEmpty() ? nullptr : keyText.toLatin1().constData());
    return true;
}

SysutilLibrary::CipherKey SysutilLibrary::cipherKeyOf(const QString& cipherText) {
    auto* fn = QUORVANE_RESOLVE(module_, sysutil_cipherKeyOf);
    // A missing export counts as code 0. Only 1 and 2 are known codes, so 0 and any other value
    // map to None.
    switch (fn ? fn(cipherText.toLatin1().constData()) : 0) {
        case 1:
            return CipherKey::Shop;
        case 2:
            return CipherKey::BuiltIn;
        default:
            return CipherKey::None;
    }
}

QString SysutilLibrary::changdate(double dateValue, int kind) {
    auto* fn = QUORVANE_RESOLVE(module_, changdate);
    return fn ? core::text::fromGbkResult(fn(dateValue, kind)) : QString();
}

int SysutilLibrary::getSystemType() {
    auto* fn = QUORVANE_RESOLVE(module_, getSystemType);
    return fn ? fn() : 0;
}

QString SysutilLibrary::urlCode(const QString& text) {
    auto* fn = QUORVANE_RESOLVE(module_, urlCode);
    return fn ? core::text::fromGbkResult(fn(core::text::toGbk(text).constData())) : QString();
}

int SysutilLibrary::regularCreate(const QString& pattern, bool ignoreCase, bool multiline, bool global) {
    auto* fn = QUORVANE_RESOLVE(module_, Regular_create);
    return fn ? fn(core::text::toGbk(pattern).constData(), ignoreCase ? 1 : 0, multiline ? 1 : 0,
                   global ? 1 : 0)
              : 0;
}

int SysutilLibrary::regularSearch(const QString& subject) {
    auto* fn = QUORVANE_RESOLVE(module_, regular_search);
    return fn ? fn(core::text::toGbk(subject).constData()) : 0;
}

QString SysutilLibrary::regularSubText(int match, int group) {
    auto* fn = QUORVANE_RESOLVE(module_, regular_subText);
    return fn ? core::text::fromGbkResult(fn(match, group)) : QString();
}

QByteArray SysutilLibrary::httpPostText(const QString& url, const QString& method, const QString& body) {
    auto* fn = QUORVANE_RESOLVE(module_, httpPostText);
    if (!fn) {
        return {};
    }
    const char* result = fn(core::text::toGbk(url).constData(), core::text::toGbk(method).constData(),
                            core::text::toGbk(body).constData());
    // The QByteArray(const char*) constructor stops at the first zero byte, which is why this
    // variant drops everything after one. A null result becomes an empty array instead of being
    // read.
    return result ? QByteArray(result) : QByteArray();
}

QByteArray SysutilLibrary::httpPostByte(const QString& url, const QString& method, const QString& body) {
    auto* fn = QUORVANE_RESOLVE(module_, httpPostByte);
    if (!fn) {
        return {};
    }
    return byteResult(fn(core::text::toGbk(url).constData(), core::text::toGbk(method).constData(),
                         core::text::toGbk(body).constData()));
}

SysutilLibrary::HttpFailure SysutilLibrary::lastHttpFailure() {
    auto* fn = QUORVANE_RESOLVE(module_, sysutil_httpFailure);
    if (!fn) {
        return HttpFailure::Failed;
    }
    const int code = fn();
    // Codes outside 0 to 4, the named HttpFailure values, become Failed, just as a missing export
    // does. The cast therefore never yields an unnamed value: 2 gives TimedOut, while 7 or -1 give
    // Failed.
    return code >= 0 && code <= static_cast<int>(HttpFailure::RedirectRefused)
               ? static_cast<HttpFailure>(code)
               : HttpFailure::Failed;
}

QString SysutilLibrary::getIP() {
    auto* fn = QUORVANE_RESOLVE(module_, GetIP);
    return fn ? core::text::fromGbkResult(fn()) : QString();
}

QString SysutilLibrary::getAddress() {
    auto* fn = QUORVANE_RESOLVE(module_, GetAddress);
    return fn ? core::text::fromGbkResult(fn()) : QString();
}

QString SysutilLibrary::getTaobaoHttp(const QString& nick, int kind) {
    auto* fn = QUORVANE_RESOLVE(module_, GetTaobaoHttp);
    return fn ? core::text::fromGbkResult(fn(core::text::toGbk(nick).constData(), kind)) : QString();
}

int SysutilLibrary::openWebsite(const QString& target) {
    auto* fn = QUORVANE_RESOLVE(module_, openWebsite);
    return fn ? fn(core::text::toGbk(target).constData()) : 0;
}

int SysutilLibrary::xpStyle(intptr_t window, int mode) {
    auto* fn = QUORVANE_RESOLVE(module_, XPstyle);
    return fn ? fn(window, mode) : 0;
}

void SysutilLibrary::useQtEventPump() {
    // processEventsPump is a capture-free function declared with QUORVANE_CALL, so it converts to
    // the plain function pointer the export takes.
    if (auto* fn = QUORVANE_RESOLVE(module_, sysutil_setEventPump)) {
        fn(processEventsPump);
    }
}

bool SysutilLibrary::insideEventPump() {
    // Static because the depth belongs to the calling thread, not to any library object.
    return pumpDepth > 0;
}

void SysutilLibrary::clearEventPump() {
    if (auto* fn = QUORVANE_RESOLVE(module_, sysutil_setEventPump)) {
        // A null pump makes transfers block again. The depth counter changes only inside
        // processEventsPump, so a pump already running still unwinds its count correctly.
        fn(nullptr);
    }
}

}  // namespace quorvane::core::library
