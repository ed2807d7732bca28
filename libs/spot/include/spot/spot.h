// The exported functions of the spot library: fields of an order read from the
// text of a marketplace trade-detail page.
//
// Calling contract shared by every export:
//  - text arguments are zero-terminated GBK strings; a null pointer is the empty text;
//  - the page is copied before use, the caller's buffer is never written;
//  - a text result lives in a slot of its export until the next call of the same export;
//    the caller copies it at once and never frees it; a null result is the empty text;
//  - a date-time result is a double: days since 1899-12-30 plus the fraction of the
//    day, local time;
//  - no export shows a message or returns an error code.
//
// form is 0 for the visible text of a page as copied from a browser and 1 for its
// HTML source. Any other form gives the empty text, and the date exports give the
// current local date and time. The s_TB exports read pages of the first
// marketplace, the s_PP exports pages of the second marketplace (form 0 only).
// Multi-value results are joined with "|", the n-th value of each product-line
// export belonging to the n-th item.
#pragma once

#ifndef QUORVANE_CALL
#if defined(_WIN32) && !defined(_WIN64)
#define QUORVANE_CALL __stdcall
#else
#define QUORVANE_CALL
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// First marketplace, copied text (form 0) or HTML (form 1).
const char* QUORVANE_CALL s_TBuser(int form, const char* page);
const char* QUORVANE_CALL s_TBorder(int form, const char* page);
// Name, mobile, telephone, address and postcode, separated by the GBK "，".
const char* QUORVANE_CALL s_TBaddress(int form, const char* page);
// The payment time. A page whose payment time is missing or cannot be read as a
// date gives the current local date and time, as form 2 does.
double QUORVANE_CALL s_TBdate(int form, const char* page);
// Seller note and buyer message.
const char* QUORVANE_CALL s_TBnotes(int form, const char* page);

// First marketplace, product lines of the HTML page.
const char* QUORVANE_CALL s_TBproduct(const char* page);
const char* QUORVANE_CALL s_TBsize(const char* page);
const char* QUORVANE_CALL s_TBcolor(const char* page);
const char* QUORVANE_CALL s_TBprice(const char* page);
const char* QUORVANE_CALL s_TBamount(const char* page);
const char* QUORVANE_CALL s_TBcheap(const char* page);
const char* QUORVANE_CALL s_TBimages(const char* page);

// Second marketplace, copied text (form 0).
const char* QUORVANE_CALL s_PPuser(int form, const char* page);
const char* QUORVANE_CALL s_PPorder(int form, const char* page);
const char* QUORVANE_CALL s_PPaddress(int form, const char* page);
// Missing or unreadable payment time: the current local date and time.
double QUORVANE_CALL s_PPdate(int form, const char* page);

#ifdef __cplusplus
}
#endif
