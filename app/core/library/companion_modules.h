// Typed calls into the companion modules of the program folder: print.so,
// product.so, online.so, ppsync.so, about.so, browser.so and the skin kit
// Skin.so. Each module is loaded by file name on the first call of one of its
// exports; a module file or export that cannot be found is reported to the
// module's error handler and the call does nothing (results are then 0).
//
// The C signatures below are the contract the modules implement: plain C
// functions (extern "C", exported under exactly these names), texts as
// zero-terminated GBK strings, numbers as 32-bit ints, and handles that are
// pointers on a 64-bit system as intptr_t.
//
// The connection handle ("conn") handed to the modules is the address of the
// program's one db::Database object (the shared connection), as intptr_t. A
// module built into this program's process reaches the database through it;
// the program keeps that object alive from start to end.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "core/library/module_library.h"

namespace quorvane::library::exports {

// print.so
using LoadShipPrint = void(intptr_t conn, const char* orderId, const char* company, const char* name,
                           const char* tel, const char* mobile, const char* address, const char* shop,
                           const char* afterSalesPhone, const char* website, const char* service,
                           const char* deliveryNotePrinter);
using LoadOrderPrint = void(intptr_t conn, const char* orderId, const char* sizeLabel,
                            const char* colourLabel, const char* company, const char* payDate,
                            const char* service, const char* deliveryNotePrinter);
using Loadprint = void(intptr_t conn, const char* orderId, const char* defaultCarrier,
                       const char* waybillPrinter);
using LoadOrderStatus = void(intptr_t conn, const char* orderId);
using Loadaddress = void(intptr_t conn);

// product.so; LoadAddProduct's second and third arguments are always 0 and "0".
using LoadAddProduct = void(intptr_t conn, int productId, const char* variant, const char* classLabel,
                            const char* sizeLabel, const char* colourLabel);
using LoadViewProduct = void(intptr_t conn, const char* classLabel, const char* sizeLabel,
                             const char* colourLabel);
using LoadImport = void(intptr_t conn, const char* sizeLabel, const char* colourLabel);
using LoadClass = void(intptr_t conn, const char* classLabel);
using LoadProductTotal = void(intptr_t conn, const char* classLabel);

// online.so
using loadexpressvar = void(intptr_t conn, int shippingMode, const char* defaultCarrier,
                            const char* shopLogin, const char* shopPassword, const char* orderId,
                            const char* tradeNumber);
using loadexpress = void(int again);
using loadratevar = void(intptr_t conn, const char* orderId, const char* shopLogin, const char* shopPassword,
                         const char* tradeNumber, const char* ratingText, int status);
using loadrate = void(intptr_t window, int x, int y, int show);

// ppsync.so; the callbacks are called later on the interface thread.
using OnlineSpotCallback = void(int form, const char* page);
using LoadOnlineSpot = void(const char* orderNumber, intptr_t callback);
using LoadOrderSpot = void(intptr_t conn, const char* operatorName);

// about.so
using loadabout = void(intptr_t conn);

// browser.so; returns the handle of the browser window (0 when none).
using BrowserCallback = void(const char* orderNumber);
using loadbrowser = intptr_t(intptr_t conn, const char* shopLogin, const char* shopPassword, int marketplace,
                             const char* tradeNumber, const char* unused, intptr_t callback);

// Skin.so
using SkinH_AttachEx = int(const char* skinFile, const char* password);
using SkinH_Detach = int();
using SkinH_SetAero = int(int on);

}  // namespace quorvane::library::exports

namespace quorvane::library {

// Finds (and keeps) the loader of a module file of the program folder.
using ModuleLookup = std::function<ModuleLibrary&(const QString& fileName)>;

class CompanionModules {
  public:
    CompanionModules(ModuleLookup lookup, intptr_t connection)
        : lookup_(std::move(lookup)), connection_(connection) {}

    intptr_t connection() const { return connection_; }

    // print.so
    void loadShipPrint(const QString& orderId, const QString& company, const QString& name,
                       const QString& tel, const QString& mobile, const QString& address, const QString& shop,
                       const QString& afterSalesPhone, const QString& website, const QString& service,
                       const QString& deliveryNotePrinter);
    void loadOrderPrint(const QString& orderId, const QString& sizeLabel, const QString& colourLabel,
                        const QString& company, const QString& payDate, const QString& service,
                        const QString& deliveryNotePrinter);
    void loadPrint(const QString& orderId, const QString& defaultCarrier, const QString& waybillPrinter);
    void loadOrderStatus(const QString& orderId);
    void loadAddress();

    // product.so
    void loadAddProduct(const QString& classLabel, const QString& sizeLabel, const QString& colourLabel);
    void loadViewProduct(const QString& classLabel, const QString& sizeLabel, const QString& colourLabel);
    void loadImport(const QString& sizeLabel, const QString& colourLabel);
    void loadClass(const QString& classLabel);
    void loadProductTotal(const QString& classLabel);

    // online.so
    void loadExpressVar(int shippingMode, const QString& defaultCarrier, const QString& shopLogin,
                        const QString& shopPassword, const QString& orderId, const QString& tradeNumber);
    void loadExpress(int again);
    void loadRateVar(const QString& orderId, const QString& shopLogin, const QString& shopPassword,
                     const QString& tradeNumber, const QString& ratingText, int status);
    void loadRate(intptr_t window, int x, int y, int show);

    // ppsync.so
    void loadOnlineSpot(const QString& orderNumber, exports::OnlineSpotCallback* callback);
    void loadOrderSpot(const QString& operatorName);

    // about.so
    void loadAbout();

    // browser.so: the browser window's handle, 0 when the module is missing.
    intptr_t loadBrowser(const QString& shopLogin, const QString& shopPassword, int marketplace,
                         const QString& tradeNumber, exports::BrowserCallback* callback);

    // Skin.so: the kit's results, 0 when the module is missing.
    int skinAttachEx(const QString& skinFile, const QString& password);
    int skinDetach();
    int skinSetAero(int on);

  private:
    template <typename Function>
    Function* find(const char* fileName, const char* exportName) {
        return lookup_(QString::fromLatin1(fileName)).function<Function>(exportName);
    }

    ModuleLookup lookup_;
    intptr_t connection_;
};

}  // namespace quorvane::library
