// Recognition of a marketplace trade page into an order window: the
// recognise buttons of the entry and modification windows, the recognition run
// itself, the wait for a filled form, and the callbacks through which the
// companion modules hand pages and order numbers to the program.
//
// A window wires itself like this:
//  - it implements RecognitionForm over its controls;
//  - its 添加订单识别按钮 / 修改订单识别按钮 calls recogniseButton(form);
//  - the program's one Recogniser gets an opener for hidden or new entry
//    windows (setEntryWindowOpener), which the browser callback uses.
// The second-marketplace callback of each window kind is registered by the run
// that hands a number to ppsync and is forgotten when the form is destroyed.
#pragma once

#include <QString>

#include <functional>
#include <set>

#include "capture/recognition_form.h"
#include "core/library/companion_modules.h"
#include "core/library/spot_library.h"

#ifndef QUORVANE_CALL
#if defined(_WIN32) && !defined(_WIN64)
#define QUORVANE_CALL __stdcall
#else
#define QUORVANE_CALL
#endif
#endif

namespace quorvane::library {
class SysutilLibrary;
}

namespace quorvane::capture {

// Form codes of a page.
inline constexpr int kCopiedText = 0;
inline constexpr int kHtmlSource = 1;
inline constexpr int kNow = 2;

// Callbacks the companion modules call on the interface thread: the shop
// browser's (browser.so loadbrowser) with an order number, ppsync's
// (LoadOnlineSpot) with a form code and a page.
using BrowserCallback = library::exports::BrowserCallback*;
using SecondMarketplaceCallback = library::exports::OnlineSpotCallback*;

class Recogniser {
  public:
    // sysutil fetches the trade pages and deciphers the shop passwords;
    // spot is the program folder's spot.so; companions reaches ppsync.so.
    Recogniser(library::SysutilLibrary& sysutil, library::ModuleLibrary& spot,
               library::CompanionModules& companions);
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // The recognise button: the clipboard text, or with an order number typed
    // the page fetched online. A press while the form's previous run is still
    // fetching is ignored.
    void recogniseButton(RecognitionForm& form);
    // One recognition run. Form code 1 fetches the page of the order number
    // with the selected shop account and ignores `page`; form code 0 reads the
    // copied text in `page`.
    void recognise(RecognitionForm& form, int formCode, const QString& page);

    // True once the name or address box holds text or the grid holds a line.
    static bool isFilled(RecognitionForm& form);
    // Waits up to `pauses` pauses of `pauseMs` milliseconds, processing the
    // program's events meanwhile, until the form is filled. False when it was
    // not filled in time or its window went away.
    static bool waitForFilledForm(RecognitionForm& form, int pauses = 21, int pauseMs = 500);

    // An order number from the shop browser: a new entry window (from the
    // opener) fetches and recognises it; it is shown for checking when filled,
    // otherwise the operator is told and it closes.
    void receiveBrowserOrder(const QString& orderNumber);
    // Opens an entry window (shown, not modal) and returns its form, or null.
    // Makes this recogniser the receiver of the browser callback.
    using EntryWindowOpener = std::function<RecognitionForm*()>;
    void setEntryWindowOpener(EntryWindowOpener opener);

    // The callbacks handed to the modules: the shop browser's (for
    // CompanionModules::loadBrowser) and the second-marketplace page callback
    // of each window kind (handed to ppsync by the recognition run itself).
    static BrowserCallback browserCallback();
    static SecondMarketplaceCallback secondMarketplaceCallback(WindowKind kind);

  private:
    // Steps of the run; the first-marketplace one returns true when it filled
    // the form and the run stops there.
    bool recogniseFirstMarketplace(RecognitionForm& form, int formCode, const QString& page);
    void recogniseSecondMarketplace(RecognitionForm& form, int formCode, const QString& page);
    void fillProductLines(RecognitionForm& form, const QString& page);
    QString fetchFirstMarketplacePage(RecognitionForm& form, const ShopAccount& account,
                                      const QString& orderNumber);
    void loadOnlineSpot(RecognitionForm& form, const QString& orderNumber);

    library::SysutilLibrary& sysutil_;
    library::CompanionModules& companions_;
    library::SpotLibrary spot_;
    EntryWindowOpener opener_;
    std::set<const RecognitionForm*> busy_;
};

// Shared steps of both marketplaces, usable on their own.
// Selects the first account of the type; false when there is none.
bool selectFirstAccountOfType(RecognitionForm& form, int type);
// Selects the first account with exactly that login; false when none matches.
bool selectAccountByLogin(RecognitionForm& form, const QString& loginId);
// Selects the order type entry with that text; false when the box has none.
bool selectOrderType(RecognitionForm& form, const QString& entry);
// Splits a delivery block at "，" and fills name, mobile, telephone and address
// (more than three pieces) and the postcode (more than four).
void distributeDeliveryBlock(RecognitionForm& form, const QString& block);

}  // namespace quorvane::capture
