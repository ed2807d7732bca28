// The outside hosts that Quorvane and sysutil talk to, each a setting.
//
// A host is read from the environment variable QUORVANE_HOST_<ROLE> as "host" or
// "host:port". When the variable is not set, the default below applies; an
// empty default (and a variable set to the empty text) means that no such
// service is configured, and the calls that need it answer empty.
//
// This is the one table of the defaults: the library and the program both read
// it, so they agree on every host.
#pragma once

#include <array>
#include <string_view>

namespace quorvane::hosts {

enum class ServiceRole {
    Lookup,        // the product's own lookup service: public address and location
    Time,          // the public time service page
    ShopSearch,    // marketplace shop search
    Shop,          // marketplace shop pages
    Rate,          // marketplace rating pages
    ItemList,      // marketplace item lists
    Login,         // marketplace member login
    Trade,         // marketplace trade pages
    PaipaiSite,    // the second marketplace's site, named in its messenger address
    PaipaiSeller,  // the second marketplace's seller centre: login, trade pages, paid orders
};

struct ServiceHostSetting {
    ServiceRole role;
    std::string_view variable;
    std::string_view defaultHost;
};

inline constexpr std::array<ServiceHostSetting, 10> kServiceHosts{{
    {ServiceRole::Lookup, "QUORVANE_HOST_LOOKUP", ""},
    {ServiceRole::Time, "QUORVANE_HOST_TIME", ""},
    {ServiceRole::ShopSearch, "QUORVANE_HOST_SHOPSEARCH", "shopsearch.taobao.com"},
    {ServiceRole::Shop, "QUORVANE_HOST_SHOP", "shop.taobao.com"},
    {ServiceRole::Rate, "QUORVANE_HOST_RATE", "rate.taobao.com"},
    {ServiceRole::ItemList, "QUORVANE_HOST_ITEMLIST", "list.taobao.com"},
    {ServiceRole::Login, "QUORVANE_HOST_LOGIN", "login.taobao.com"},
    {ServiceRole::Trade, "QUORVANE_HOST_TRADE", "trade.taobao.com"},
    {ServiceRole::PaipaiSite, "QUORVANE_HOST_PAIPAISITE", "www.paipai.com"},
    {ServiceRole::PaipaiSeller, "QUORVANE_HOST_PAIPAISELLER", "sell.paipai.com"},
}};

constexpr const ServiceHostSetting& serviceHostSetting(ServiceRole role) {
    for (const auto& setting : kServiceHosts) {
        if (setting.role == role) {
            return setting;
        }
    }
    return kServiceHosts[0];
}

}  // namespace quorvane::hosts
