// Recognition of a marketplace trade page into an order window: the
// recognise buttons of the entry and modification windows, the run that
// fetches a page when needed and applies what recognise() read to the
// window's draft, the wait for a filled form, and the callbacks through which
// the companion modules hand pages and order numbers to the program.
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

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::capture {

// Callbacks the companion modules call on the interface thread: the shop
// browser's (browser.so loadbrowser) with an order number, ppsync's
// (LoadOnlineSpot) with a form code and a page.
using BrowserCallback = core::library::exports::BrowserCallback*;
using SecondMarketplaceCallback = core::library::exports::OnlineSpotCallback*;

class Recogniser {
  public:
    // sysutil deciphers and requests; spot is spot.so; companions reach
    // ppsync.so.
    Recogniser(core::library::SysutilLibrary& sysutil, core::library::ModuleLibrary& spot,
               core::library::CompanionModules& companions);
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

    // A page as recognise() reads it, with the spot library of this recogniser.
    RecognisedOrder read(int formCode, const QString& page);
    // Logs the shop in and returns the trade page of the order number.
    QString fetchFirstMarketplacePage(const ShopAccount& account, const QString& orderNumber);

  private:
    // Applies a recognised page to the form's draft; a trade that is not
    // paid is warned about first.
    void apply(RecognitionForm& form, const RecognisedOrder& order);
    void loadOnlineSpot(RecognitionForm& form, const QString& orderNumber);

    core::library::SysutilLibrary& sysutil_;
    core::library::CompanionModules& companions_;
    core::library::SpotLibrary spot_;
    EntryWindowOpener opener_;
    std::set<const RecognitionForm*> busy_;
};

// The warning of the recognise button when the clipboard holds text that is
// no trade page of either marketplace.
QString noTradePageMessage();

}  // namespace quorvane::capture
