/*
 * Reads second-marketplace pages with each shop's browser profile. captureTrade reads one order's
 * trade page asynchronously and hands its copied text back, or an empty page and a login warning.
 * downloadPaidOrders works through the download accounts synchronously: it reads each shop's paid
 * list, gives the listed numbers and a trade-page reader to OrderDownload, and shows a summary per
 * shop. The three text builders supply the operator's messages for these paths.
 */
#include "second_marketplace_capture.h"

#include "core/library/companion_modules.h"
#include "core/library/module_library.h"
#include "core/session/current_operator.h"
#include "db/capture_repository.h"
#include "page_reader.h"
#include "services/prompts.h"
#include "services/recognition.h"
#include "shop_addresses.h"
#include "shop_profile.h"

namespace quorvane::ppsync {

QString loginHint(const QString& shop, const QString& orderNumber) {
    return QStringLiteral("无法读取拍拍订单 ") + orderNumber + QStringLiteral(" 的交易页面：拍拍网店 ") +
           shop + QStringLiteral(" 尚未登录或登录已过期。\r\n请先在“网店浏览器”中登录此网店，再识别此订单。");
}

QString listLoginHint(const QString& shop) {
    return QStringLiteral("无法读取拍拍网店 ") + shop +
           QStringLiteral(" 的已付款订单：此网店尚未登录或登录已过期，请先在“网店浏览器”中登录此网店。");
}

QString downloadSummary(const QString& shop, const services::DownloadTally& tally) {
    return QStringLiteral("拍拍网店 %1 的订单下载完成：新增 %2 个订单，已存在 %3 个，失败 %4 个。")
        .arg(shop)
        .arg(tally.stored)
        .arg(tally.skipped)
        .arg(tally.failed);
}

void SecondMarketplaceCapture::captureTrade(const QString& orderNumber, PageDelivery deliver) {
    // The trimmed number is used both to find the shop and to build the URL, so surrounding spaces
    // affect neither.
    const QString number = orderNumber.trimmed();
    const QString shop = shopweb::secondMarketplaceShop(number);
    services::Prompts& prompts = prompts_;
    // The answer runs after this method has returned, so number, shop and the deliverer are copied
    // into it. Prompts is held by reference, so it must outlive the read.
    auto answer = [&prompts, number, shop, deliver = std::move(deliver)](const QString& text) {
        const QString page = shopweb::copiedText(text);
        if (shopweb::isSecondMarketplaceTrade(page)) {
            deliver(services::kCopiedText, page);
            return;
        }
        // No trade page: the login page of a missing or expired session.
        deliver(services::kCopiedText, QString());
        prompts.warning(loginHint(shop, number));
    };
    const QUrl url = shopweb::secondMarketplaceTradeUrl(number);
    // Even without a shop or URL, the answer still goes through readPageText, with no profile and
    // an empty URL, rather than being called here directly.
    if (shop.isEmpty() || url.isEmpty()) {
        shopweb::readPageText(nullptr, {}, answer);
        return;
    }
    shopweb::readPageText(shopweb::shopProfile(services::kSecondMarketplace, shop), url, answer);
}

services::DownloadTally SecondMarketplaceCapture::downloadPaidOrders(db::Database& db,
                                                                     core::library::SysutilLibrary& sysutil,
                                                                     core::library::ModuleLibrary& spot,
                                                                     const QString& operatorName,
                                                                     StatusSink status) {
    services::DownloadTally last;
    const std::optional<QList<db::DownloadAccount>> accounts = db::CaptureRepository(db).downloadAccounts();
    // When the accounts cannot be read, the tally is empty and nothing is prompted.
    if (!accounts) {
        return last;
    }
    // The download never hands a shop on to another module.
    core::library::CompanionModules noModules(
        [&spot](const QString&) -> core::library::ModuleLibrary& { return spot; }, 0);
    core::session::CurrentOperator current;
    current.name = operatorName;
    for (const db::DownloadAccount& account : *accounts) {
        if (account.type != services::kSecondMarketplace) {
            continue;
        }
        // Each shop's own profile carries its login session, for its list and for every trade page
        // read below.
        QWebEngineProfile* profile = shopweb::shopProfile(services::kSecondMarketplace, account.loginId);
        const QString list = shopweb::readPageTextNow(profile, shopweb::secondMarketplacePaidListUrl());
        const bool listed = shopweb::isPaidList(list);
        // When the list page is not a paid list, no numbers are downloaded and the login problem
        // is passed to the download instead.
        const QStringList numbers = listed ? shopweb::listedOrderNumbers(list) : QStringList();

        // A fresh download per shop, so its lastRun covers only this shop.
        services::OrderDownload download(db, sysutil, noModules, prompts_, spot, current, status);
        const services::ShopAccount shop{account.loginId, account.type, account.encipheredPassword};
        download.downloadListedOrders(
            shop, numbers,
            [profile](const QString& number) {
                const QString page = shopweb::copiedText(
                    shopweb::readPageTextNow(profile, shopweb::secondMarketplaceTradeUrl(number)));
                return services::OrderDownload::ListedPage{page, shopweb::secondMarketplaceLines(page)};
            },
            listed ? QString() : listLoginHint(account.loginId));
        last = download.lastRun();
        // There is no summary when the list could not be read or the run was cancelled.
        if (listed && !last.cancelled) {
            prompts_.information(downloadSummary(account.loginId, last));
        }
    }
    return last;
}

}  // namespace quorvane::ppsync
