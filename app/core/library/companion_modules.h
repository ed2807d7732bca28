// Typed calls into the companion modules of the program folder: print.so,
// product.so, online.so, ppsync.so, about.so, browser.so and the skin kit
// Skin.so. Each module is loaded by file name on the first call of one of its
// exports; a module file or export that cannot be found is reported to the
// module's error handler and the call does nothing (results are then 0).
//
// The exports, their arguments, the callbacks and the connection handle are
// declared and documented in modules/include/quorvane_modules.h, the contract
// the modules implement; every call here takes its function type from there.
//
// The connection handle ("conn") handed to the modules is the address of the
// program's one db::Database object (the shared connection), as intptr_t; the
// program keeps that object alive from start to end.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/library/module_library.h"
#include "quorvane_modules.h"

namespace quorvane::core::library::exports {

// The function types of the callbacks the program hands to the modules.
using BrowserCallback = std::remove_pointer_t<QuorvaneBrowserCallback>;
using OnlineSpotCallback = std::remove_pointer_t<QuorvanePageCallback>;
using OrderChangedCallback = std::remove_pointer_t<QuorvaneOrderChangedCallback>;

}  // namespace quorvane::core::library::exports

namespace quorvane::core::library {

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
    void loadBatchPrint(const QStringList& orderIds, const QString& defaultCarrier,
                        const QString& waybillPrinter);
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
    void loadBatchExpress(int shippingMode, const QString& defaultCarrier, const QStringList& orderIds);
    void loadBatchRate(const QStringList& orderIds, const QString& ratingText);
    // Optional: a module without this export is told nothing, and no error is
    // reported for it.
    void onlineWatch(exports::OrderChangedCallback* callback);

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
    ModuleLibrary& module(const char* fileName) { return lookup_(QString::fromLatin1(fileName)); }

    ModuleLookup lookup_;
    intptr_t connection_;
};

}  // namespace quorvane::core::library
