/* A companion module written in plain C against the modules' header, built as
 * strict C99 with every warning an error: it shows that the contract can be
 * built from C and that the program's loader reaches such a module.
 *
 * loadabout keeps the connection handle it is given; loadbrowser hands its
 * trade number back through the browser callback and answers a window handle
 * made from its login, password and type, so the test sees them arrive. */
#include <stdint.h>
#include <string.h>

#include "quorvane_modules.h"

#define MODULE_EXPORT __attribute__((visibility("default")))

static QuorvaneConnection keptConnection;
static int aboutCalls;

MODULE_EXPORT void QUORVANE_CALL loadabout(QuorvaneConnection conn) {
    keptConnection = conn;
    ++aboutCalls;
}

MODULE_EXPORT intptr_t QUORVANE_CALL loadbrowser(QuorvaneConnection conn, const char* shopLogin,
                                                 const char* shopPassword, int marketplace,
                                                 const char* tradeNumber, const char* unused,
                                                 intptr_t callback) {
    QuorvaneBrowserCallback orderSeen = (QuorvaneBrowserCallback)callback;
    (void)unused;
    keptConnection = conn;
    if (orderSeen && tradeNumber && tradeNumber[0] != '\0') {
        orderSeen(tradeNumber);
    }
    /* A "window handle" that tells the lengths of login and password and the type. */
    return (intptr_t)(strlen(shopLogin ? shopLogin : "") * 100 +
                      strlen(shopPassword ? shopPassword : "") * 10) +
           marketplace;
}

/* The test's side. */
MODULE_EXPORT QuorvaneConnection c_module_connection(void) {
    return keptConnection;
}

MODULE_EXPORT int c_module_about_calls(void) {
    return aboutCalls;
}
