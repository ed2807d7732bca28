// The hosts of the outside services (marketplace login and trade pages, shop
// search, lookups, time), read from the same settings as the sysutil library:
// QUORVANE_HOST_<ROLE> as "host" or "host:port", with the shared defaults.
#pragma once

#include <QString>

#include "sysutil/service_hosts.h"

namespace quorvane::core::net {

using hosts::ServiceRole;

// "host" or "host:port" of the role; empty when the service is not set.
QString serviceHost(ServiceRole role);
// "http://" + host + path (path starting with "/"); empty when no host is set.
QString serviceUrl(ServiceRole role, const QString& path);

}  // namespace quorvane::core::net
