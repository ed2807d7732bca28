/* The exported functions of the spot library: fields of an order read from the
 * text of a marketplace trade-detail page (C, usable from C and C++).
 *
 * spot.so is loaded by file name from the program folder and its exports are
 * resolved by name; callers take the function types from the declarations
 * below (decltype(&::s_TBuser) in C++, __typeof__(&s_TBuser) in C), so that a
 * change here breaks every caller's build.
 *
 * Calling contract shared by every export:
 *  - QUORVANE_CALL convention (quorvane_call.h), exported under exactly the
 *    name below; nothing else of the library is visible.
 *  - page is a zero-terminated GBK string; a null pointer is the empty text.
 *    It is copied before use; the caller's buffer is never written.
 *  - Result slots: each text export keeps its latest result in a slot of its
 *    own, valid until the next call of that same export or until the library
 *    is unloaded; the caller copies it at once and never frees it. A null
 *    result is the empty text.
 *  - A date-time result is a double: days since 1899-12-30 plus the fraction of
 *    the day, local time.
 *  - No export shows a message or returns an error code; a field that is not
 *    found is the empty text.
 *
 * form is 0 for the visible text of a page as copied from a browser and 1 for
 * its HTML source. Any other form gives the empty text, and the date exports
 * give the current local date and time. The s_TB exports read pages of the
 * first marketplace, the s_PP exports pages of the second marketplace (form 0
 * only). Multi-value results are joined with "|", the n-th value of each
 * product-line export belonging to the n-th item.
 *
 * The regular expressions: spot has none of its own. On the first call that
 * needs one it loads sysutil.so from the folder spot.so lies in and keeps it
 * loaded for the life of the process, so it shares the one loaded sysutil and
 * its one regular expression with the program. The product-line exports
 * always, and s_PPuser when the account line is not a plain number, set that
 * expression (Regular_create): after such a call any expression the caller
 * had set is gone. Without sysutil.so, or when its
 * engine is not available, those exports give the empty text.
 *
 * Threads and re-entrancy: call from one thread, the caller's interface
 * thread. The result slots and sysutil's shared expression are not locked.
 * No export runs an event pump or calls back into the caller, so an export
 * is never re-entered while it runs. */
#pragma once

#include "quorvane_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* First marketplace, copied text (form 0) or HTML (form 1). */

/* The buyer's account. */
const char* QUORVANE_CALL s_TBuser(int form, const char* page);
/* The marketplace order number. */
const char* QUORVANE_CALL s_TBorder(int form, const char* page);
/* Name, mobile, telephone, address and postcode, separated by the GBK "，". */
const char* QUORVANE_CALL s_TBaddress(int form, const char* page);
/* The payment time. A page whose payment time is missing or cannot be read as
 * a date gives the current local date and time, as form 2 does. */
double QUORVANE_CALL s_TBdate(int form, const char* page);
/* Seller note and buyer message. */
const char* QUORVANE_CALL s_TBnotes(int form, const char* page);

/* First marketplace, product lines of the HTML page, one value per item. */
const char* QUORVANE_CALL s_TBproduct(const char* page);
const char* QUORVANE_CALL s_TBsize(const char* page);
const char* QUORVANE_CALL s_TBcolor(const char* page);
const char* QUORVANE_CALL s_TBprice(const char* page);
const char* QUORVANE_CALL s_TBamount(const char* page);
/* The discount of each item as its cell writes it, sign included ("-10.00"):
 * the caller takes its size. A cell that lists several discounts gives one
 * value, their sum with two decimals (with a minus sign when the page writes
 * one), so the n-th value stays with the n-th item. */
const char* QUORVANE_CALL s_TBcheap(const char* page);
/* The item pictures' addresses. */
const char* QUORVANE_CALL s_TBimages(const char* page);

/* 1 when a regular-expression search of the latest export called on this
 * thread stopped at its budget, else 0. Every search is bounded (sysutil's
 * match and time limits, and a time limit for each export's searches together)
 * so that a page whose layout makes a pattern backtrack without end cannot
 * hold the caller; such an export still returns what it found, but values may
 * be missing, so the n-th value of a product-line list may no longer belong to
 * the n-th item. Each export call resets it. An extra export beyond the
 * sixteen of the classic table. */
int QUORVANE_CALL spot_lastSearchIncomplete(void);

/* Second marketplace, copied text (form 0). */

/* The buyer's account number. */
const char* QUORVANE_CALL s_PPuser(int form, const char* page);
/* The order number, "shop number-order number". */
const char* QUORVANE_CALL s_PPorder(int form, const char* page);
/* The delivery data as the page shows it, its pieces separated by the GBK "，". */
const char* QUORVANE_CALL s_PPaddress(int form, const char* page);
/* The payment time; missing or unreadable: the current local date and time. */
double QUORVANE_CALL s_PPdate(int form, const char* page);

#ifdef __cplusplus
}
#endif
