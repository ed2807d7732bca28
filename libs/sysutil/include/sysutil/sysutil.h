/* The exported functions of the sysutil library (C, usable from C and C++).
 *
 * sysutil.so is loaded by file name from the program folder, by the program
 * and by spot.so, and its exports are resolved by name. Callers do not link
 * against it: they take the function types from the declarations below, e.g.
 * decltype(&::urlCode) in C++ or __typeof__(&urlCode) in C, so that a change
 * here breaks every caller's build instead of its run.
 *
 * Calling contract shared by every export:
 *  - QUORVANE_CALL convention (quorvane_call.h), exported under exactly the
 *    name below; nothing else of the library is visible.
 *  - Text arguments are zero-terminated GBK strings; a null pointer is the
 *    empty text. Every argument is copied before use; the caller's buffer is
 *    never written. Integers are 32-bit; flags are 0 or 1.
 *  - A date-time value is a double: whole days since 1899-12-30 plus the
 *    fraction of the day, local time.
 *  - Result slots: each export returning text keeps its latest result in a
 *    slot of its own. The returned pointer stays valid until the next call of
 *    that same export (from any caller in the process: the program and spot
 *    share the one loaded library) or until the library is unloaded. A call of
 *    a different export leaves it alone. The caller copies the result at once
 *    and never frees or changes it. A null result is the empty text.
 *  - No export shows a message or returns an error code: failure is the empty
 *    text, 0, or an unchanged state.
 *
 * Threads and re-entrancy:
 *  - The library is made for one thread, the calling program's interface
 *    thread. The result slots, the shared regular expression and the event
 *    pump's caller are process-wide and not locked: two threads calling
 *    exports at the same time corrupt each other's results. Only the cookie
 *    store is safe to share between threads.
 *  - The HTTP exports (httpPostText, httpPostByte, GetTaobaoHttp) run the
 *    registered event pump between reads. Whatever the pump runs may call back
 *    into the library, including the export that is waiting: such a nested
 *    call completes first and the outer call stores its own result when it
 *    returns, so a result pointer taken before an HTTP call may be replaced by
 *    then. A sequence of regular-expression calls (create, search, read) must
 *    therefore not span an HTTP call or anything else that may pump events.
 *  - No other export runs the event pump or calls back into the caller. */
#pragma once

#include <stdint.h>

#include "quorvane_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Web text encodings ---------------------------------------------------
 * Pure functions of their argument; each has its own result slot. */

/* Percent-escapes every byte except the ASCII letters and digits, as %XX with
 * upper-case hex digits. Used for form values. */
const char* QUORVANE_CALL urlCode(const char* text);
/* The same as urlCode. */
const char* QUORVANE_CALL webCode(const char* text);
/* Percent-escapes ASCII punctuation, the double quote, CR, LF and TAB, and
 * every non-ASCII GBK character by the bytes of its UTF-8 form; letters,
 * digits and spaces stay as they are. */
const char* QUORVANE_CALL webCodeUTF8(const char* text);
/* Replaces every %XX by its byte (the local code page, GBK); a malformed
 * escape is kept unchanged. */
const char* QUORVANE_CALL webDecode(const char* text);
/* Like webDecode, then reads the bytes as UTF-8 and converts them to GBK. */
const char* QUORVANE_CALL webDecodeUTF8(const char* text);

/* ---- The one regular expression of the process ------------------------------
 * There is a single expression and a single list of matches per process,
 * shared by every caller: the program, spot's exports (which set their own
 * expressions) and GetTaobaoHttp. Any Regular_create replaces the expression
 * and forgets the matches, so set, search and read it in one go. The
 * expression follows ECMAScript rules and works on characters, not bytes. */

/* Sets the shared expression (GBK pattern) with the ignore-case, multi-line and
 * global (all matches instead of the first) flags. Result 1 when set; 0 when
 * the expression engine is not available. A pattern the engine rejects still
 * gives 1 and then matches nothing. */
int QUORVANE_CALL Regular_create(const char* pattern, int ignoreCase, int multiline, int global);
/* Runs the shared expression over the subject (GBK) and keeps the matches;
 * result: their number (0 without an expression). */
int QUORVANE_CALL regular_search(const char* subject);
/* regular_search with a time limit of its own: the search stops, incomplete,
 * after that many milliseconds (at most the budget of regular_search; 0 or
 * less stops it at once). For callers with a budget of their own for several
 * searches. An extra export beyond the classic table. */
int QUORVANE_CALL regular_searchWithin(const char* subject, int milliseconds);
/* The number of matches of the latest search. */
int QUORVANE_CALL regular_number(void);
/* The text of match `match` (from 1) of the latest search; the empty text
 * outside 1..regular_number(). */
const char* QUORVANE_CALL regular_text(int match);
/* The text of capture group `group` (from 1) of match `match` (from 1); the
 * empty text for a group that took no part or does not exist. */
const char* QUORVANE_CALL regular_subText(int match, int group);
/* 1 when the latest regular_search of the calling thread stopped at its
 * budget, else 0. Every search has one (a match limit for each start
 * position and a time limit of 150 ms for the whole search, checked before
 * every item of the pattern the engine tries) so that a subject that makes the expression backtrack
 * without end cannot hold the caller, whether it finds matches or not; a
 * search that runs out keeps the matches found until then, and regular_search
 * returns their number as usual, but later matches may be missing.
 * Regular_create, regular_search and regular_searchWithin reset it; the
 * reading exports leave it. An extra export beyond the classic table. */
int QUORVANE_CALL regular_lastIncomplete(void);

/* ---- Credential cipher ----------------------------------------------------
 * Two keys. The shop key, set by the program with sysutil_setCipherKey,
 * enciphers once it is set. The built-in key is read once per process, from
 * QUORVANE_CIPHER_KEY or from the file cipher.key beside the library; it
 * enciphers while no shop key is set, and its values always decipher, so a
 * value of an installation from before the shop keys is read and, saved
 * again, enciphered with the shop key. Without any key both give the empty
 * text. */

/* Sets the shop key (its text, e.g. the hexadecimal form of 16 random bytes)
 * for the whole process; null or the empty text removes it. An extra export
 * beyond the classic table. */
void QUORVANE_CALL sysutil_setCipherKey(const char* keyText);
/* Which key opens a value of Encryption: 1 the shop key, 2 the built-in key,
 * 0 neither. A caller re-enciphers values of the built-in key once a shop key
 * is set. An extra export beyond the classic table. */
int QUORVANE_CALL sysutil_cipherKeyOf(const char* cipher);

/* Enciphers a credential (authenticated) into printable hex text. */
const char* QUORVANE_CALL Encryption(const char* plain);
/* The plain text of a value that Encryption produced with the shop key or the
 * built-in key, up to its first zero byte; the empty text for the empty text,
 * a tampered value or a key that is neither. */
const char* QUORVANE_CALL Decrypt(const char* cipher);

/* ---- System, date and display metrics -------------------------------------- */

/* The operating-system family code 0..9; this build always answers 0, the code
 * that callers treat like a current system. */
int QUORVANE_CALL getSystemType(void);
/* A date-time value as text: kind 0 "YYYY-MM-DD", kind 1 the date with the
 * current local time of day, kind 2 the date with the value's own time, both
 * as "YYYY-MM-DD hh:mm:ss". Any other kind gives a null result (the empty
 * text) and leaves the slot as it was. */
const char* QUORVANE_CALL changdate(double value, int kind);
/* Pixel height of the letter "a" in the font of that face and point size,
 * plus 1. */
int QUORVANE_CALL getFontHeight(int points, const char* face);
/* Pixel width of the measuring sample in the font of that face and size. */
int QUORVANE_CALL getFontWidth(int points, const char* face);
/* Horizontal and vertical logical dots per inch of the primary display. */
int QUORVANE_CALL pxDpi(void);
int QUORVANE_CALL pyDpi(void);
/* The font and display exports use the calling program's Qt GUI application
 * and must be called on its thread; without a QGuiApplication they answer 0. */

/* ---- Classic control painting ---------------------------------------------
 * Paints the program's controls flat in the classic colours (push buttons with
 * state gradients, check and radio glyphs, boxes, drop-downs, up-downs joined
 * to their box, scroll bars, group boxes, month calendars). window is the
 * native window id of a Qt widget (QWidget::winId()); a non-zero mode takes
 * that one widget over (not its children), 0 gives it back with exactly its
 * former look; the result is 1 when that happened, 0 when the widget was
 * already in that state, is of no painted kind or no widget. With window 0,
 * mode 1 paints every widget of the calling thread and every widget created
 * later (result 1, or 0 when already on), mode 0 gives them all back (1, or
 * 0 when not on); any other mode gives 0. Destroying the last painted widget
 * while the whole thread is painted turns that off. Must be called on the
 * thread of the program's QApplication; elsewhere the result is 0. */
int QUORVANE_CALL XPstyle(intptr_t window, int mode);

/* ---- HTTP client -------------------------------------------------------------
 * A method of "POST" in any case sends the body as a form (with the caller's
 * spelling of the verb); any other method, the empty one included, is a GET
 * without body. The browser headers (Accept, Referer = the URL, Accept-Language)
 * are always sent; redirects are followed; cookies are kept for the process
 * and in the user's cookie file, so a login followed by page requests runs in
 * one logged-in state. The body comes back whatever the HTTP status.
 * Redirects are followed only where they are safe: never from https to http,
 * and a request that carries a body (a POST answered with 307 or 308) only to
 * the same scheme, host and port; cookies go only to the hosts they belong
 * to. A failed request, one without progress for 18000 ms, one that runs past
 * its total time (QUORVANE_HTTP_TIME_LIMIT seconds, 120 by default), a body
 * larger than the response cap (QUORVANE_HTTP_MAX_MB MiB, 16 by default) and
 * a refused redirect all give the empty result, never a part of the page;
 * sysutil_httpFailure tells which.
 * The call blocks until the transfer ends, running the event pump between
 * reads (see the re-entrancy rules above). */

/* The response body up to its first zero byte, with no character-set
 * conversion. */
const char* QUORVANE_CALL httpPostText(const char* url, const char* method, const char* body);
/* The whole body. The 32-bit little-endian word just before the returned
 * pointer holds its length in bytes and the word before that the value 1; the
 * bytes are followed by a zero byte. An empty or failed result has length 0. */
const char* QUORVANE_CALL httpPostByte(const char* url, const char* method, const char* body);
/* Registers the program's event pump: a function that processes the pending
 * events of the program's windows, called on the requesting thread between the
 * reads of httpPostText, httpPostByte and GetTaobaoHttp. Null removes it; the
 * transfers then block without pumping. The latest registration holds for
 * the whole process. */
void QUORVANE_CALL sysutil_setEventPump(void(QUORVANE_CALL* pump)(void));
/* Why the latest httpPostText or httpPostByte of the calling thread gave the
 * empty result: 0 it did not fail (an empty page is an answer), 1 no
 * connection or a broken transfer, 2 a time limit ran out, 3 the body was
 * larger than the response cap, 4 a redirect was refused (https to http, or a
 * body to another scheme, host or port). An extra export beyond the classic
 * table. */
int QUORVANE_CALL sysutil_httpFailure(void);

/* ---- Web lookups and the clock ---------------------------------------------
 * The hosts are settings (QUORVANE_HOST_<ROLE>, see service_hosts.h); an
 * unset host gives the empty result. GetIP, GetAddress and AutoSetTime use a
 * plain request without cookies and do not run the event pump. */

/* The caller's public IP address from the lookup service; empty when the
 * service cannot be reached within a second. */
const char* QUORVANE_CALL GetIP(void);
/* The caller's location text from the lookup service; empty when unreachable. */
const char* QUORVANE_CALL GetAddress(void);
/* Searches the marketplace's shops for the seller nick (GBK) and returns the
 * shop page (kind 0), rating page (1) or item list (2) address of the first
 * shop found; empty when none is found or for another kind. Runs the event
 * pump during the search, replaces the shared regular expression, and puts
 * the search page on the clipboard (only when called on the thread of a Qt GUI
 * application). */
const char* QUORVANE_CALL GetTaobaoHttp(const char* nick, int kind);
/* Reads the public time page and sets the system clock from it when it is off;
 * a refused setting (no privilege) is ignored. */
void QUORVANE_CALL AutoSetTime(void);
/* Hands the target (an address, a file or a program, GBK) to the desktop's
 * opener, without a shell; above 32 on success, 32 or less on failure. */
int QUORVANE_CALL openWebsite(const char* target);

#ifdef __cplusplus
}
#endif
