// Typed calls into the sysutil library: texts go in and come out as Qt
// strings, converted to and from GBK at the boundary. A missing library or
// export gives the empty text or 0.
#pragma once

#include <QString>

#include <cstdint>

#include "core/library/module_library.h"

namespace quorvane::core::library {

class SysutilLibrary {
  public:
    explicit SysutilLibrary(ModuleLibrary& module) : module_(module) {}

    QString encryption(const QString& plain);
    QString decrypt(const QString& cipherText);
    // Makes keyText (ASCII) the shop key of the whole process; the empty text
    // removes it. False when the library cannot take a shop key.
    bool setCipherKey(const QString& keyText);
    enum class CipherKey { None, Shop, BuiltIn };
    // Which key opens the enciphered value (None also without the library).
    CipherKey cipherKeyOf(const QString& cipherText);
    // Date text of a date-time value: kind 0 date, 1 date with the current time
    // of day, 2 date with the value's time.
    QString changdate(double dateValue, int kind);
    int getSystemType();
    QString urlCode(const QString& text);

    // The library's one shared regular expression: Regular_create gives 0
    // when the expression engine is missing; regular_search the number of
    // matches; regular_subText group g (from 1) of match n (from 1). Any other
    // caller of Regular_create (the spot library among them) replaces the
    // expression and its matches.
    int regularCreate(const QString& pattern, bool ignoreCase, bool multiline, bool global);
    int regularSearch(const QString& subject);
    QString regularSubText(int match, int group);

    // HTTP requests: method "POST" (any case) sends the body as a form, any
    // other method is a GET. The page comes back as its raw bytes (a GBK page as
    // GBK, a UTF-8 page as UTF-8), whatever the HTTP status; empty on failure.
    // httpPostText stops at the first zero byte, httpPostByte keeps every byte.
    QByteArray httpPostText(const QString& url, const QString& method, const QString& body);
    QByteArray httpPostByte(const QString& url, const QString& method, const QString& body);
    // Why the latest of those two requests gave nothing (None: it did not
    // fail): no connection or a broken transfer, a time limit, a body over the
    // response cap, a redirect refused for safety.
    enum class HttpFailure { None = 0, Failed = 1, TimedOut = 2, TooLarge = 3, RedirectRefused = 4 };
    HttpFailure lastHttpFailure();
    // The public address and the location text from the lookup service.
    QString getIP();
    QString getAddress();
    // The shop (kind 0), rating (1) or item-list (2) address of a seller's shop.
    QString getTaobaoHttp(const QString& nick, int kind);
    // Hands the target to the desktop; above 32 on success.
    int openWebsite(const QString& target);

    // Turns the classic control painting on (mode 1) or off (0) for a window
    // (0: every window of the calling thread); 0 when it is not available.
    int xpStyle(intptr_t window, int mode);

    // Makes the library's transfers run QCoreApplication::processEvents()
    // between reads, so the program's windows keep repainting. Call from the
    // thread of the program's windows.
    void useQtEventPump();
    // Removes the event pump: transfers then block.
    void clearEventPump();
    // True while the calling code runs inside that pump, that is nested in a
    // transfer that is waiting for the network.
    static bool insideEventPump();

    ModuleLibrary& module() { return module_; }

  private:
    ModuleLibrary& module_;
};

}  // namespace quorvane::core::library
