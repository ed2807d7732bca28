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

#ifdef __cplusplus
}
#endif
