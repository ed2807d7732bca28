/* A sysutil.so whose expression engine is not available: Regular_create reports
 * 0, as the real library does when it cannot set up its engine. Its other
 * exports answer as if a search had found something, so that a caller that
 * goes on after the 0 shows it. It includes sysutil's header, so each
 * definition must match the declaration that spot takes its types from.
 */
#include "sysutil/sysutil.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT int QUORVANE_CALL Regular_create(const char* pattern, int ignoreCase, int multiline, int global) {
    (void)pattern;
    (void)ignoreCase;
    (void)multiline;
    (void)global;
    return 0;
}

EXPORT int QUORVANE_CALL regular_search(const char* subject) {
    (void)subject;
    return 1;
}

EXPORT int QUORVANE_CALL regular_searchWithin(const char* subject, int milliseconds) {
    (void)subject;
    (void)milliseconds;
    return 1;
}

EXPORT int QUORVANE_CALL regular_number(void) {
    return 1;
}

EXPORT const char* QUORVANE_CALL regular_text(int match) {
    (void)match;
    return "99999";
}

EXPORT const char* QUORVANE_CALL regular_subText(int match, int group) {
    (void)match;
    (void)group;
    return "engine";
}

EXPORT int QUORVANE_CALL regular_lastIncomplete(void) {
    return 0;
}
