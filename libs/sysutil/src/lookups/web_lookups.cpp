// The lookups of the public address, its location and a marketplace shop.
#include <cstring>

#include "common/export.h"
#include "common/hosts.h"
#include "common/result_slot.h"
#include "gbk/gbk.h"
#include "http/transfer.h"
#include "lookups/desktop.h"
#include "regex/regex_state.h"

namespace {

using sysutil::ServiceRole;

// Reachability test of the lookup host: a connection to its HTTP port.
constexpr long kReachMs = 1000;

constexpr std::string_view kSearchTail =
    "&title=title&nick=nick&loc=&cat=&catName=&ratesum=&Submit=++%CB%D1+%CB%F7++";
constexpr std::string_view kNotFound = "很抱歉！没有找到";

sysutil::ResultSlot getIpSlot;
sysutil::ResultSlot getAddressSlot;
sysutil::ResultSlot getTaobaoHttpSlot;

// A body as text: up to its first zero byte.
std::string bodyText(std::string body) {
    body.resize(std::strlen(body.c_str()));
    return body;
}

// The whole body of a lookup page, or the empty text when the lookup host is
// not set, not reachable within a second, or the fetch fails.
std::string lookupPage(std::string_view path) {
    const std::string host = sysutil::serviceHost(ServiceRole::Lookup);
    if (host.empty() || !sysutil::reachable(host, kReachMs)) {
        return {};
    }
    auto page = sysutil::plainGet("http://" + host + std::string(path));
    return page ? bodyText(std::move(*page)) : std::string();
}

std::string hostUrl(ServiceRole role) {
    return "http://" + sysutil::serviceHost(role);
}

std::string findShop(const std::string& nick, int kind) {
    const std::string searchUrl =
        hostUrl(ServiceRole::ShopSearch) + "/browse/shop_search.htm?q=" + nick + std::string(kSearchTail);
    auto response = sysutil::httpRequest(searchUrl, "", "");
    if (!response) {
        // A failed request leaves the clipboard as it was.
        return {};
    }
    const std::string page = bodyText(std::move(*response));
    sysutil::putOnClipboard(page);
    if (sysutil::gbkToUtf8(page).find(kNotFound) != std::string::npos) {
        return {};
    }
    // The first shop's rating link names the shop's identifier. The host's dots
    // stay unescaped, as they always have.
    const std::string pattern = "\\<a class=\"score\" href=\"http://" +
                                sysutil::serviceHost(ServiceRole::Rate) + "/user-rate-(.*)\\.htm";
    auto& regex = sysutil::sharedRegex();
    regex.create(pattern, true, true, true);
    if (regex.search(page) < 1) {
        return {};
    }
    const std::string shop = regex.groupText(1, 1);
    switch (kind) {
        case 0:
            return hostUrl(ServiceRole::Shop) + "/shop/view_shop-" + shop + ".htm";
        case 1:
            return hostUrl(ServiceRole::Rate) + "/user-rate-" + shop + ".htm";
        case 2:
            return hostUrl(ServiceRole::ItemList) + "/browse/search_auction.htm?user=" + shop +
                   "&commend=all";
        default:
            return {};
    }
}

}  // namespace

SYSUTIL_EXPORT const char* QUORVANE_CALL GetIP(void) {
    return getIpSlot.store(lookupPage("/tools/GetMyIP.php"));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL GetAddress(void) {
    return getAddressSlot.store(lookupPage("/tools/GetMyadd.php"));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL GetTaobaoHttp(const char* nick, int kind) {
    const std::string nickText = sysutil::argText(nick);
    return getTaobaoHttpSlot.store(findShop(nickText, kind));
}
