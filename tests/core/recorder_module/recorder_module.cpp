// A stand-in for the companion modules: every export records its name and
// arguments (texts as their GBK bytes, numbers in decimal), one line per call,
// so tests can check what the program passes and in which order. It includes
// the modules' header, so each definition must match its declaration there.
#include <cstdint>
#include <cstdio>
#include <string>

#include "quorvane_modules.h"

// extern "C" keeps the exports' names unmangled, and default visibility keeps them exported even
// when the library is built with hidden symbols, so a loader can find them by plain name.
#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The one log shared by every export. It is a function-local static, built on first use, and it
// grows until recorder_take empties it.
std::string& log() {
    static std::string text;
    return text;
}

// Each argument is preceded by "|". A null pointer is written as "(null)", so a missing text shows
// up in the line instead of being appended.
void add(std::string& line, const char* text) {
    line += '|';
    line += text ? text : "(null)";
}

// Numbers are written in decimal by std::to_string; the exports cast each integer argument to long
// long before passing it.
void add(std::string& line, long long number) {
    line += '|';
    line += std::to_string(number);
}

// The fold calls add for each argument in order, so a line reads name|arg1|arg2…; for example
// Loadprint(5, "a", nullptr, "c") records "Loadprint|5|a|(null)|c". Texts are copied byte for
// byte.
template <typename... Args>
void record(const char* name, Args... args) {
    std::string line = name;
    (add(line, args), ...);
    log() += line + '\n';
}

}  // namespace

// Returns the calls recorded since the previous call and forgets them.
RECORDER_EXPORT const char* recorder_take() {
    // The copy lives in a static, so the returned pointer stays valid until the next recorder_take
    // overwrites it. Clearing the log afterwards makes each call return only the calls made since
    // the last one, or empty text if there were none.
    static std::string taken;
    taken = log();
    log().clear();
    return taken.c_str();
}

RECORDER_EXPORT void QUORVANE_CALL LoadShipPrint(intptr_t conn, const char* a, const char* b, const char* c,
                                                 const char* d, const char* e, const char* f, const char* g,
                                                 const char* h, const char* i, const char* j, const char* k) {
    // The connection handle is logged as a number, followed by all eleven texts in parameter
    // order.
    record("LoadShipPrint", static_cast<long long>(conn), a, b, c, d, e, f, g, h, i, j, k);
}
RECORDER_EXPORT void QUORVANE_CALL LoadOrderPrint(intptr_t conn, const char* a, const char* b, const char* c,
                                                  const char* d, const char* e, const char* f,
                                                  const char* g) {
    record("LoadOrderPrint", static_cast<long long>(conn), a, b, c, d, e, f, g);
}
RECORDER_EXPORT void QUORVANE_CALL Loadprint(intptr_t conn, const char* a, const char* b, const char* c) {
    record("Loadprint", static_cast<long long>(conn), a, b, c);
}
RECORDER_EXPORT void QUORVANE_CALL LoadBatchPrint(intptr_t conn, const char* a, const char* b,
                                                  const char* c) {
    record("LoadBatchPrint", static_cast<long long>(conn), a, b, c);
}
RECORDER_EXPORT void QUORVANE_CALL LoadOrderStatus(intptr_t conn, const char* a) {
    record("LoadOrderStatus", static_cast<long long>(conn), a);
}
RECORDER_EXPORT void QUORVANE_CALL Loadaddress(intptr_t conn) {
    record("Loadaddress", static_cast<long long>(conn));
}
RECORDER_EXPORT void QUORVANE_CALL LoadAddProduct(intptr_t conn, int n, const char* a, const char* b,
                                                  const char* c, const char* d) {
    // The int count sits between the handle and the texts and is widened to long long like the
    // handle.
    record("LoadAddProduct", static_cast<long long>(conn), static_cast<long long>(n), a, b, c, d);
}
RECORDER_EXPORT void QUORVANE_CALL LoadViewProduct(intptr_t conn, const char* a, const char* b,
                                                   const char* c) {
    record("LoadViewProduct", static_cast<long long>(conn), a, b, c);
}
RECORDER_EXPORT void QUORVANE_CALL LoadImport(intptr_t conn, const char* a, const char* b) {
    record("LoadImport", static_cast<long long>(conn), a, b);
}
RECORDER_EXPORT void QUORVANE_CALL LoadClass(intptr_t conn, const char* a) {
    record("LoadClass", static_cast<long long>(conn), a);
}
RECORDER_EXPORT void QUORVANE_CALL LoadProductTotal(intptr_t conn, const char* a) {
    record("LoadProductTotal", static_cast<long long>(conn), a);
}
RECORDER_EXPORT void QUORVANE_CALL loadexpressvar(intptr_t conn, int mode, const char* a, const char* b,
                                                  const char* c, const char* d, const char* e) {
    record("loadexpressvar", static_cast<long long>(conn), static_cast<long long>(mode), a, b, c, d, e);
}
RECORDER_EXPORT void QUORVANE_CALL loadexpress(int again) {
    record("loadexpress", static_cast<long long>(again));
}
RECORDER_EXPORT void QUORVANE_CALL loadratevar(intptr_t conn, const char* a, const char* b, const char* c,
                                               const char* d, const char* e, int status) {
    record("loadratevar", static_cast<long long>(conn), a, b, c, d, e, static_cast<long long>(status));
}
RECORDER_EXPORT void QUORVANE_CALL loadrate(intptr_t window, int x, int y, int show) {
    // Window handle, position and show flag are all logged as numbers; this export takes no text.
    record("loadrate", static_cast<long long>(window), static_cast<long long>(x), static_cast<long long>(y),
           static_cast<long long>(show));
}
RECORDER_EXPORT void QUORVANE_CALL loadbatchexpress(intptr_t conn, int mode, const char* a, const char* b) {
    record("loadbatchexpress", static_cast<long long>(conn), static_cast<long long>(mode), a, b);
}
RECORDER_EXPORT void QUORVANE_CALL loadbatchrate(intptr_t conn, const char* a, const char* b) {
    record("loadbatchrate", static_cast<long long>(conn), a, b);
}
RECORDER_EXPORT void QUORVANE_CALL onlinewatch(intptr_t callback) {
    // Only whether a callback was given is logged, as 1 or 0, so the line does not depend on the
    // address the callback has in a given run.
    record("onlinewatch", static_cast<long long>(callback != 0));
}
RECORDER_EXPORT void QUORVANE_CALL LoadOnlineSpot(const char* number, intptr_t callback) {
    // The callback is not logged. It is called before this function returns, with 0 and a fixed
    // byte string, so it must point to a valid page callback.
    record("LoadOnlineSpot", number);
    // Calls back at once, as the module later would.
    reinterpret_cast<QuorvanePageCallback>(callback)(0, "\xd2\xb3\xc3\xe6");
}
RECORDER_EXPORT void QUORVANE_CALL LoadOrderSpot(intptr_t conn, const char* name) {
    record("LoadOrderSpot", static_cast<long long>(conn), name);
}
RECORDER_EXPORT void QUORVANE_CALL loadabout(intptr_t conn) {
    record("loadabout", static_cast<long long>(conn));
}
RECORDER_EXPORT intptr_t QUORVANE_CALL loadbrowser(intptr_t conn, const char* a, const char* b, int type,
                                                   const char* c, const char* d, intptr_t callback) {
    // The callback is left out of the line and called synchronously with "T123". The fixed handle
    // 4242 is returned, so a test sees both the callback's effect and the handle.
    record("loadbrowser", static_cast<long long>(conn), a, b, static_cast<long long>(type), c, d);
    reinterpret_cast<QuorvaneBrowserCallback>(callback)("T123");
    return 4242;
}
RECORDER_EXPORT int QUORVANE_CALL SkinH_AttachEx(const char* file, const char* password) {
    // The skin exports record their arguments and always report success with 1.
    record("SkinH_AttachEx", file, password);
    return 1;
}
RECORDER_EXPORT int QUORVANE_CALL SkinH_Detach() {
    record("SkinH_Detach");
    return 1;
}
RECORDER_EXPORT int QUORVANE_CALL SkinH_SetAero(int on) {
    record("SkinH_SetAero", static_cast<long long>(on));
    return 1;
}
