// The exported functions of the sysutil library.
//
// Calling contract shared by every export:
//  - text arguments are zero-terminated GBK strings; a null pointer is the empty text;
//  - every argument is copied before use, the caller's buffer is never written;
//  - a text result lives in a slot of its export until the next call of the same export;
//    the caller copies it at once and never frees it; a null result is the empty text;
//  - no export shows a message or returns an error code.
#pragma once

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QUORVANE_CALL __stdcall
#else
#define QUORVANE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Web text encodings.
const char* QUORVANE_CALL urlCode(const char* text);
const char* QUORVANE_CALL webCode(const char* text);
const char* QUORVANE_CALL webCodeUTF8(const char* text);
const char* QUORVANE_CALL webDecode(const char* text);
const char* QUORVANE_CALL webDecodeUTF8(const char* text);

// The one shared regular expression of the process.
int QUORVANE_CALL Regular_create(const char* pattern, int ignoreCase, int multiline, int global);
int QUORVANE_CALL regular_search(const char* subject);
int QUORVANE_CALL regular_number(void);
const char* QUORVANE_CALL regular_text(int match);
const char* QUORVANE_CALL regular_subText(int match, int group);

// Credential cipher.
const char* QUORVANE_CALL Encryption(const char* plain);
const char* QUORVANE_CALL Decrypt(const char* cipher);

// System, date and display metrics. A date-time value is a double: days since
// 1899-12-30 plus the fraction of the day, local time.
int QUORVANE_CALL getSystemType(void);
const char* QUORVANE_CALL changdate(double value, int kind);
int QUORVANE_CALL getFontHeight(int points, const char* face);
int QUORVANE_CALL getFontWidth(int points, const char* face);
int QUORVANE_CALL pxDpi(void);
int QUORVANE_CALL pyDpi(void);

// HTTP client. The method "POST" (in any case) sends the body as a form with the
// caller's spelling of the verb; any other method is a GET without body. The
// response body is returned whatever the HTTP status; a failure gives the empty
// result. Cookies are kept for the process and in the user's cookie file.
// httpPostText: the body up to its first zero byte.
// httpPostByte: the whole body; the 32-bit little-endian word just before the
// returned pointer holds its length in bytes and the word before that the
// value 1.
const char* QUORVANE_CALL httpPostText(const char* url, const char* method, const char* body);
const char* QUORVANE_CALL httpPostByte(const char* url, const char* method, const char* body);
// Registers the program's event pump (a function that processes the pending
// events of its windows), run between reads of a transfer; null removes it.
void QUORVANE_CALL sysutil_setEventPump(void(QUORVANE_CALL* pump)(void));

// Web lookups and the clock. The hosts are settings (QUORVANE_HOST_<ROLE>).
const char* QUORVANE_CALL GetIP(void);
const char* QUORVANE_CALL GetAddress(void);
// kind 0: shop page, 1: rating page, 2: item list.
const char* QUORVANE_CALL GetTaobaoHttp(const char* nick, int kind);
void QUORVANE_CALL AutoSetTime(void);
// Hands the target to the desktop; above 32 on success, 32 or less on failure.
int QUORVANE_CALL openWebsite(const char* target);

#ifdef __cplusplus
}
#endif
