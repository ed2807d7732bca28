/* The companion modules of Quorvane: every export the program calls, the
 * callbacks it hands to them, and the connection handle through which a
 * module reaches the shared database. C, usable from C and C++.
 *
 * ---- Files and loading --------------------------------------------------------
 * Each module is a shared library in the program folder, named exactly
 * print.so, product.so, online.so, ppsync.so, about.so, browser.so or Skin.so
 * (no "lib" prefix). The program loads a module by that file name on the first
 * call of one of its exports, resolves each export by the name below and keeps
 * the module loaded until it ends. A missing file or export is reported to the
 * operator and the call is skipped (its result is then 0). A module exports
 * exactly these C names (extern "C", hidden visibility for everything else;
 * the CMake function quorvane_module() with an export list does that) and
 * includes this header so that the compiler checks its definitions against
 * the declarations. The program takes its function types from this header as
 * well (decltype), so a change here breaks both builds.
 *
 * ---- Arguments and results ----------------------------------------------------
 *  - QUORVANE_CALL convention (quorvane_call.h) for the exports and callbacks.
 *  - Texts are zero-terminated GBK strings, valid only during the call: a
 *    module copies what it keeps. The program never passes null; a module
 *    treats null as the empty text all the same.
 *  - Numbers are 32-bit ints. Handles that are pointers on a 64-bit system
 *    (the connection, window handles, callbacks) are intptr_t.
 *  - Results are ignored unless stated. No export may end the program.
 *  - Labels, printers, the default carrier, company, phone and website are the
 *    shop's system settings; order values (ids, names, dates) come from the
 *    order that is selected in the order list, as text.
 *
 * ---- Threads --------------------------------------------------------------------
 * The program calls every export on its interface thread (the thread of the
 * Qt application), one at a time. A module does its work on that thread too:
 * its windows are Qt widgets of the program's QApplication (non-modal unless
 * the caller needs a result), and it calls the program's callbacks and uses
 * the connection only on that thread. A module may start threads of its own
 * for work that touches neither the connection nor the callbacks.
 *
 * ---- The connection handle ------------------------------------------------------
 * conn is the address of the program's one quorvane::db::Database object
 * (app/db/database.h): the shared connection to the shop's database, opened at
 * login. A module is written in C++, links the quorvane_db library statically
 * (with quorvane_core), casts the handle back with quorvane_module_database()
 * below and uses the app/db repositories on it, so that the program's rules
 * hold in every module: values bound, never spliced into SQL; transactions
 * around every multi-row change; the strict SQL mode of the connection.
 * Because the handle is a C++ object, a module that uses it must be built from
 * the same source revision, with the same compiler and Qt as the program (the
 * build of this repository does that). A module written in plain C can take
 * the handle and pass it on, but cannot use it.
 *
 * Ownership and rules of use:
 *  - The program owns the connection: it opens it at login and closes it when
 *    the program ends. A module never closes, reopens (open), switches the
 *    database of (useDatabase) or deletes it, and never opens a connection of
 *    its own to the shop's database.
 *  - The handle stays valid until the program ends; a module may keep it for
 *    its windows. The program calls the exports that take conn only while an
 *    operator is logged in; Database::isOpen() tells a module that keeps it.
 *  - One statement at a time: no statement may run while the rows of another
 *    result are still being read. Read a result to its end (or drop the
 *    db::Query) before the next statement, and before calling back into the
 *    program, which runs statements of its own on the same connection.
 *  - A transaction (Database::begin / commit / rollback) begins and ends within
 *    one call or one event of the module: never left open across a return to
 *    the event loop, where the program's own statements would join it.
 *  - Shop passwords given to a module are in the clear (deciphered for that
 *    call): never log them, store them or show them. */
#ifndef QUORVANE_MODULES_H
#define QUORVANE_MODULES_H

#include <stdint.h>

#include "quorvane_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The connection handle: the address of the program's quorvane::db::Database. */
typedef intptr_t QuorvaneConnection;

/* ---- Callbacks that the program hands to modules ----------------------------
 * Passed as intptr_t; a module casts the value back to the type below. A
 * callback may be called any time later while the program runs, on the
 * interface thread only, and not while the module is reading a result or has a
 * transaction open: the program runs events, HTTP requests and statements
 * inside it. Its text argument need only be valid during the call. */

/* The shop browser's order callback (loadbrowser): an order number seen in the
 * browser. The program opens an order entry window, fetches and recognises
 * that order's trade page, and shows the window for checking (or reports that
 * the page could not be read). */
typedef void(QUORVANE_CALL* QuorvaneBrowserCallback)(const char* orderNumber);

/* The second marketplace's page callback (LoadOnlineSpot): the trade page of
 * the order number that LoadOnlineSpot received, as form 0 (the page's visible
 * text) or form 1 (its HTML source; only form 0 is read for this marketplace),
 * recognised into the order window that asked for it. A page for a window that
 * has been closed meanwhile is dropped. */
typedef void(QUORVANE_CALL* QuorvanePageCallback)(int form, const char* page);

/* The online module's order callback (onlinewatch): the id of an order that
 * the module has just changed in the database. The program shows the
 * order's new state in its list. */
typedef void(QUORVANE_CALL* QuorvaneOrderChangedCallback)(const char* orderId);

/* ---- print.so: printing ---------------------------------------------------- */

/* Prints the sales note of an order ("销售单打印"): the order's id, the company
 * name, the order's receiver name, telephone, mobile, address and shop account,
 * the after-sales phone, the website, the order's operator and the delivery-
 * note printer. */
void QUORVANE_CALL LoadShipPrint(QuorvaneConnection conn, const char* orderId, const char* company,
                                 const char* name, const char* tel, const char* mobile, const char* address,
                                 const char* shop, const char* afterSalesPhone, const char* website,
                                 const char* service, const char* deliveryNotePrinter);
/* Prints the delivery note of an order: the size and colour labels, the
 * company, the order's payment date and operator, the delivery-note printer. */
void QUORVANE_CALL LoadOrderPrint(QuorvaneConnection conn, const char* orderId, const char* sizeLabel,
                                  const char* colourLabel, const char* company, const char* payDate,
                                  const char* service, const char* deliveryNotePrinter);
/* Prints the carrier's waybill of an order with the default carrier's id and
 * the waybill printer; order id "0" opens the waybill template editor. */
void QUORVANE_CALL Loadprint(QuorvaneConnection conn, const char* orderId, const char* defaultCarrier,
                             const char* waybillPrinter);
/* Prints the waybills of several orders in one preview, one page per order
 * (beyond the single Loadprint): orderIds are order ids joined by "|" in the
 * order of the list, or "" for every order waiting for shipping;
 * defaultCarrier and waybillPrinter as for Loadprint. Each page takes its own
 * number from the carrier's waybill roll when the job is printed or exported,
 * not in the preview, unless the order's waybill was printed before. */
void QUORVANE_CALL LoadBatchPrint(QuorvaneConnection conn, const char* orderIds, const char* defaultCarrier,
                                  const char* waybillPrinter);
/* Shows the status sheet of an order. */
void QUORVANE_CALL LoadOrderStatus(QuorvaneConnection conn, const char* orderId);
/* Opens the sender-address settings. */
void QUORVANE_CALL Loadaddress(QuorvaneConnection conn);

/* ---- product.so: the product catalogue -------------------------------------- */

/* Opens the window that adds a catalogue product; the program always passes
 * productId 0 and variant "0" (a new product), then the class, size and
 * colour labels. */
void QUORVANE_CALL LoadAddProduct(QuorvaneConnection conn, int productId, const char* variant,
                                  const char* classLabel, const char* sizeLabel, const char* colourLabel);
/* Opens the catalogue for viewing and editing. */
void QUORVANE_CALL LoadViewProduct(QuorvaneConnection conn, const char* classLabel, const char* sizeLabel,
                                   const char* colourLabel);
/* Imports products in bulk. */
void QUORVANE_CALL LoadImport(QuorvaneConnection conn, const char* sizeLabel, const char* colourLabel);
/* Manages the product classes. */
void QUORVANE_CALL LoadClass(QuorvaneConnection conn, const char* classLabel);
/* Shows the product statistics. */
void QUORVANE_CALL LoadProductTotal(QuorvaneConnection conn, const char* classLabel);

/* ---- online.so: shipping and rating on the marketplace ---------------------- */

/* Sets up the shipping of an order; loadexpress then opens it. shippingMode:
 * 0 the shop contacts the carrier itself, 1 the carrier is ordered online
 * through the marketplace, 2 a cash-on-delivery order, -1 offline (shop login,
 * password and trade number are then empty). defaultCarrier is the default
 * carrier's id; shopPassword is in the clear; tradeNumber is the marketplace
 * order number. */
void QUORVANE_CALL loadexpressvar(QuorvaneConnection conn, int shippingMode, const char* defaultCarrier,
                                  const char* shopLogin, const char* shopPassword, const char* orderId,
                                  const char* tradeNumber);
/* Opens the shipping set up by the latest loadexpressvar: again 0 to ship, 1 to
 * ship an already shipped order again. */
void QUORVANE_CALL loadexpress(int again);
/* Sets up the rating of an order's buyer: shop login, password in the clear,
 * trade number, the shop's rating text and the order's status code (0..8). */
void QUORVANE_CALL loadratevar(QuorvaneConnection conn, const char* orderId, const char* shopLogin,
                               const char* shopPassword, const char* tradeNumber, const char* ratingText,
                               int status);
/* Opens the rating pop-up set up by loadratevar beside the order list:
 * window is the program's main window (the address of its QWidget), x and y
 * the pop-up's place in that window's coordinates, show 1. loadrate(0, 0, 0, 0)
 * closes the pop-up (the program calls it when the main window loses the
 * focus or closes and when another order is selected). */
void QUORVANE_CALL loadrate(intptr_t window, int x, int y, int show);
/* Ships several orders in one window: orderIds are order ids joined by "|" in
 * the order of the list (the empty text: every order that is paid or ordered
 * cash on delivery and not shipped yet). shippingMode and defaultCarrier as
 * for loadexpressvar; the module decides each order's mode from its
 * marketplace and status as a single shipment would, and looks each order's
 * shop login up itself (table `account`, the password deciphered with the
 * sysutil library of the program folder). */
void QUORVANE_CALL loadbatchexpress(QuorvaneConnection conn, int shippingMode, const char* defaultCarrier,
                                    const char* orderIds);
/* Rates the buyers of several orders in one window, with the shop's rating
 * text; orderIds as for loadbatchexpress (here never empty). */
void QUORVANE_CALL loadbatchrate(QuorvaneConnection conn, const char* orderIds, const char* ratingText);
/* Sets the callback (a QuorvaneOrderChangedCallback, 0 for none) that the
 * module calls after it has changed an order in the database: a shipment
 * stored or corrected, a status set by shipping or rating. The program calls
 * it before each of the calls above, so the order list can show the change
 * at once. */
void QUORVANE_CALL onlinewatch(intptr_t callback);

/* ---- ppsync.so: second-marketplace capture --------------------------------- */

/* Fetches the trade page of a second-marketplace order number and hands it to
 * callback (a QuorvanePageCallback) later; returns at once. No connection. */
void QUORVANE_CALL LoadOnlineSpot(const char* orderNumber, intptr_t callback);
/* Downloads the paid orders of the second-marketplace shop that is logged in
 * on this computer and stores them in the shop's tables itself, with
 * operatorName (the logged-in operator's display name) as their operator. */
void QUORVANE_CALL LoadOrderSpot(QuorvaneConnection conn, const char* operatorName);

/* ---- about.so ------------------------------------------------------------------ */

/* Shows the program information ("程序信息"). */
void QUORVANE_CALL loadabout(QuorvaneConnection conn);

/* ---- browser.so: the shop browser ------------------------------------------- */

/* Opens the shop browser logged in as the shop (password in the clear) of
 * marketplace type `marketplace` (0 first, 1 second marketplace), on the
 * trade page of tradeNumber when it is not empty. `unused` is always the empty
 * text. callback is a QuorvaneBrowserCallback for the orders the operator
 * picks in the browser. Result: the browser's window handle (the address of
 * its top-level QWidget), or 0 when none was opened; the program closes that
 * window at logout and when it ends. */
intptr_t QUORVANE_CALL loadbrowser(QuorvaneConnection conn, const char* shopLogin, const char* shopPassword,
                                   int marketplace, const char* tradeNumber, const char* unused,
                                   intptr_t callback);

/* ---- Skin.so: the skin kit -------------------------------------------------- */

/* Applies the skin file (full path) to the program's windows; password is
 * always the empty text. Result: non-zero when applied. */
int QUORVANE_CALL SkinH_AttachEx(const char* skinFile, const char* password);
/* Removes the applied skin. Result: non-zero when done. */
int QUORVANE_CALL SkinH_Detach(void);
/* Turns the translucent-frame effect on (1) or off (0). Result: non-zero when done. */
int QUORVANE_CALL SkinH_SetAero(int on);

#ifdef __cplusplus
}

namespace quorvane::db {
class Database;
}

/* The program's connection behind a connection handle (C++ modules only). */
inline quorvane::db::Database* quorvane_module_database(QuorvaneConnection conn) {
    return reinterpret_cast<quorvane::db::Database*>(conn);
}
#endif

#endif /* QUORVANE_MODULES_H */
