/* The calling convention of Quorvane's C interfaces.
 *
 * Every export of the sysutil and spot libraries and of the companion modules,
 * and every callback that the program hands to a library or module, is
 * declared with QUORVANE_CALL between its result type and its name:
 *
 *     const char* QUORVANE_CALL urlCode(const char* text);
 *     typedef void(QUORVANE_CALL* QuorvaneBrowserCallback)(const char* orderNumber);
 *
 * It is the stdcall convention on 32-bit Windows and the platform's one C
 * convention everywhere else, where it expands to nothing. This file is the
 * only definition of the macro; the library and module headers include it. */
#ifndef QUORVANE_CALL_H
#define QUORVANE_CALL_H

#if defined(_WIN32) && !defined(_WIN64)
#define QUORVANE_CALL __stdcall
#else
#define QUORVANE_CALL
#endif

#endif /* QUORVANE_CALL_H */
