/*
 * Wraps each export of the companion modules in a Qt-typed method. Each method resolves its export
 * by name in print.so, product.so, online.so, ppsync.so, about.so, browser.so or Skin.so, converts
 * every text argument to GBK and makes the call, most of them with connection_ first. When the
 * resolve gives null the call is skipped, and the methods that return a value give 0. Lists of
 * order ids travel as one text joined with "|".
 */
#include "core/library/companion_modules.h"

#include "core/text/gbk_text.h"

namespace quorvane::core::library {
namespace {

// The GBK bytes of a text, alive for the duration of one call.
QByteArray gbk(const QString& text) {
    // Each method builds these temporaries inside the call expression, and C++ keeps them alive
    // until that full expression ends. The constData pointers are therefore valid only while the
    // export runs.
    return core::text::toGbk(text);
}

}  // namespace

void CompanionModules::loadShipPrint(const QString& orderId, const QString& company, const QString& name,
                                     const QString& tel, const QString& mobile, const QString& address,
                                     const QString& shop, const QString& afterSalesPhone,
                                     const QString& website, const QString& service,
                                     const QString& deliveryNotePrinter) {
    // When the resolve gives null, the call is skipped and no error is reported.
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), LoadShipPrint)) {
        // Eleven texts go in a fixed order. Swapping two QString arguments at a call site still
        // compiles and changes what the module receives.
        fn(connection_, gbk(orderId).constData(), gbk(company).constData(), gbk(name).constData(),
           gbk(tel).constData(), gbk(mobile).constData(), gbk(address).constData(), gbk(shop).constData(),
           gbk(afterSalesPhone).constData(), gbk(website).constData(), gbk(service).constData(),
           gbk(deliveryNotePrinter).constData());
    }
}

void CompanionModules::loadOrderPrint(const QString& orderId, const QString& sizeLabel,
                                      const QString& colourLabel, const QString& company,
                                      const QString& payDate, const QString& service,
                                      const QString& deliveryNotePrinter) {
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), LoadOrderPrint)) {
        fn(connection_, gbk(orderId).constData(), gbk(sizeLabel).constData(), gbk(colourLabel).constData(),
           gbk(company).constData(), gbk(payDate).constData(), gbk(service).constData(),
           gbk(deliveryNotePrinter).constData());
    }
}

void CompanionModules::loadPrint(const QString& orderId, const QString& defaultCarrier,
                                 const QString& waybillPrinter) {
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), Loadprint)) {
        fn(connection_, gbk(orderId).constData(), gbk(defaultCarrier).constData(),
           gbk(waybillPrinter).constData());
    }
}

void CompanionModules::loadBatchPrint(const QStringList& orderIds, const QString& defaultCarrier,
                                      const QString& waybillPrinter) {
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), LoadBatchPrint)) {
        // Example: the ids A1 and A2 reach the module as the single text "A1|A2", and an empty
        // list gives an empty text.
        fn(connection_, gbk(orderIds.join(QLatin1Char('|'))).constData(), gbk(defaultCarrier).constData(),
           gbk(waybillPrinter).constData());
    }
}

void CompanionModules::loadOrderStatus(const QString& orderId) {
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), LoadOrderStatus)) {
        fn(connection_, gbk(orderId).constData());
    }
}

void CompanionModules::loadAddress() {
    if (auto* fn = QUORVANE_RESOLVE(module("print.so"), Loadaddress)) {
        fn(connection_);
    }
}

void CompanionModules::loadAddProduct(const QString& classLabel, const QString& sizeLabel,
                                      const QString& colourLabel) {
    if (auto* fn = QUORVANE_RESOLVE(module("product.so"), LoadAddProduct)) {
        // The fixed 0 and "0" precede the labels on every call; only the three labels vary.
        fn(connection_, 0, "0", gbk(classLabel).constData(), gbk(sizeLabel).constData(),
           gbk(colourLabel).constData());
    }
}

void CompanionModules::loadViewProduct(const QString& classLabel, const QString& sizeLabel,
                                       const QString& colourLabel) {
    if (auto* fn = QUORVANE_RESOLVE(module("product.so"), LoadViewProduct)) {
        fn(connection_, gbk(classLabel).constData(), gbk(sizeLabel).constData(),
           gbk(colourLabel).constData());
    }
}

void CompanionModules::loadImport(const QString& sizeLabel, const QString& colourLabel) {
    if (auto* fn = QUORVANE_RESOLVE(module("product.so"), LoadImport)) {
        fn(connection_, gbk(sizeLabel).constData(), gbk(colourLabel).constData());
    }
}

void CompanionModules::loadClass(const QString& classLabel) {
    if (auto* fn = QUORVANE_RESOLVE(module("product.so"), LoadClass)) {
        fn(connection_, gbk(classLabel).constData());
    }
}

void CompanionModules::loadProductTotal(const QString& classLabel) {
    if (auto* fn = QUORVANE_RESOLVE(module("product.so"), LoadProductTotal)) {
        fn(connection_, gbk(classLabel).constData());
    }
}

void CompanionModules::loadExpressVar(int shippingMode, const QString& defaultCarrier,
                                      const QString& shopLogin, const QString& shopPassword,
                                      const QString& orderId, const QString& tradeNumber) {
    // shippingMode is passed as a number, while the shop login and password go as GBK text like
    // every other field.
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadexpressvar)) {
        fn(connection_, shippingMode, gbk(defaultCarrier).constData(), gbk(shopLogin).constData(),
           gbk(shopPassword).constData(), gbk(orderId).constData(), gbk(tradeNumber).constData());
    }
}

void CompanionModules::loadExpress(int again) {
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadexpress)) {
        // This export and loadrate take no connection, only their plain numbers.
        fn(again);
    }
}

void CompanionModules::loadRateVar(const QString& orderId, const QString& shopLogin,
                                   const QString& shopPassword, const QString& tradeNumber,
                                   const QString& ratingText, int status) {
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadratevar)) {
        fn(connection_, gbk(orderId).constData(), gbk(shopLogin).constData(), gbk(shopPassword).constData(),
           gbk(tradeNumber).constData(), gbk(ratingText).constData(), status);
    }
}

void CompanionModules::loadRate(intptr_t window, int x, int y, int show) {
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadrate)) {
        // window is a native handle carried as intptr_t; x, y and show pass through unchanged.
        fn(window, x, y, show);
    }
}

void CompanionModules::loadBatchExpress(int shippingMode, const QString& defaultCarrier,
                                        const QStringList& orderIds) {
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadbatchexpress)) {
        fn(connection_, shippingMode, gbk(defaultCarrier).constData(),
           gbk(orderIds.join(QLatin1Char('|'))).constData());
    }
}

void CompanionModules::loadBatchRate(const QStringList& orderIds, const QString& ratingText) {
    if (auto* fn = QUORVANE_RESOLVE(module("online.so"), loadbatchrate)) {
        fn(connection_, gbk(orderIds.join(QLatin1Char('|'))).constData(), gbk(ratingText).constData());
    }
}

void CompanionModules::onlineWatch(exports::OrderChangedCallback* callback) {
    using Watch = std::remove_pointer_t<decltype(&::onlinewatch)>;
    // Unlike the other methods, this one resolves onlinewatch directly and types the pointer after
    // the declaration of ::onlinewatch, so a change to that signature is picked up here.
    if (auto* fn = reinterpret_cast<Watch*>(module("online.so").resolveIfPresent("onlinewatch"))) {
        // The callback reaches the module as an integer, so it has to stay callable for as long as
        // online.so may report order changes.
        fn(reinterpret_cast<intptr_t>(callback));
    }
}

void CompanionModules::loadOnlineSpot(const QString& orderNumber, exports::OnlineSpotCallback* callback) {
    if (auto* fn = QUORVANE_RESOLVE(module("ppsync.so"), LoadOnlineSpot)) {
        // The order number is the only text. The callback goes as an integer and no connection is
        // passed.
        fn(gbk(orderNumber).constData(), reinterpret_cast<intptr_t>(callback));
    }
}

void CompanionModules::loadOrderSpot(const QString& operatorName) {
    if (auto* fn = QUORVANE_RESOLVE(module("ppsync.so"), LoadOrderSpot)) {
        fn(connection_, gbk(operatorName).constData());
    }
}

void CompanionModules::loadAbout() {
    if (auto* fn = QUORVANE_RESOLVE(module("about.so"), loadabout)) {
        fn(connection_);
    }
}

intptr_t CompanionModules::loadBrowser(const QString& shopLogin, const QString& shopPassword, int marketplace,
                                       const QString& tradeNumber, exports::BrowserCallback* callback) {
    if (auto* fn = QUORVANE_RESOLVE(module("browser.so"), loadbrowser)) {
        // The text after the trade number is always empty, and the export's result is returned as
        // it is.
        return fn(connection_, gbk(shopLogin).constData(), gbk(shopPassword).constData(), marketplace,
                  gbk(tradeNumber).constData(), "", reinterpret_cast<intptr_t>(callback));
    }
    // Callers cannot tell a missing module or export from an export that itself returned 0.
    return 0;
}

int CompanionModules::skinAttachEx(const QString& skinFile, const QString& password) {
    if (auto* fn = QUORVANE_RESOLVE(module("Skin.so"), SkinH_AttachEx)) {
        // The skin file and its password go as GBK text, and the export's result is returned
        // unchanged.
        return fn(gbk(skinFile).constData(), gbk(password).constData());
    }
    // Without Skin.so or its export, the result is 0.
    return 0;
}

int CompanionModules::skinDetach() {
    if (auto* fn = QUORVANE_RESOLVE(module("Skin.so"), SkinH_Detach)) {
        return fn();
    }
    return 0;
}

int CompanionModules::skinSetAero(int on) {
    if (auto* fn = QUORVANE_RESOLVE(module("Skin.so"), SkinH_SetAero)) {
        // on passes through unchanged, and the export's result is returned.
        return fn(on);
    }
    return 0;
}

}  // namespace quorvane::core::library
