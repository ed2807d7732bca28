/* A stand-in for the ppsync companion module in the capture tests: it keeps
 * the order number and the callback that LoadOnlineSpot receives, and the test
 * delivers a page through that callback later, as the module does. */
#include <stdint.h>
#include <string.h>

#include "quorvane_modules.h"

static QuorvanePageCallback stored;
static char number[256];
static int calls;

__attribute__((visibility("default"))) void QUORVANE_CALL LoadOnlineSpot(const char* orderNumber,
                                                                         intptr_t callback) {
    strncpy(number, orderNumber ? orderNumber : "", sizeof number - 1);
    stored = (QuorvanePageCallback)callback;
    ++calls;
}

/* The test's side. */
__attribute__((visibility("default"))) int fake_ppsync_calls(void) {
    return calls;
}

__attribute__((visibility("default"))) const char* fake_ppsync_number(void) {
    return number;
}

__attribute__((visibility("default"))) void fake_ppsync_deliver(int form, const char* page) {
    if (stored) {
        stored(form, page);
    }
}
