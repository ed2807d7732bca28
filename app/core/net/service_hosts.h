// The hosts of the outside services (marketplace login and trade pages, shop
// search, lookups, time), read from the same settings as the sysutil library:
// QUORVANE_HOST_<ROLE> as "host" or "host:port", with the shared defaults.
//
// The program reaches these hosts over https. A setting may name its scheme
// ("https://host:port" or "http://host:port"); plain http is used only when
// the setting says "http://" explicitly, since the login request carries the
// shop's password.
#pragma once

#include <QString>

#include "sysutil/service_hosts.h"

namespace quorvane::core::net {

using hosts::ServiceRole;

// "host" or "host:port" of the role, without a scheme; empty when the service
// is not set.
QString serviceHost(ServiceRole role);
// "https://host" (or "http://host" where the setting says so); empty when no
// host is set.
QString serviceOrigin(ServiceRole role);
// serviceOrigin + path (path starting with "/"); empty when no host is set.
QString serviceUrl(ServiceRole role, const QString& path);

}  // namespace quorvane::core::net
