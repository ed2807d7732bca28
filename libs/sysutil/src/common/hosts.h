// The host settings of the outside services, as the library reads them.
#pragma once

#include <string>

#include "sysutil/service_hosts.h"

namespace sysutil {

using quorvane::hosts::ServiceRole;

// "host" or "host:port" of the role, from its environment variable or its
// default; surrounding blanks are dropped. Empty when the service is not set.
std::string serviceHost(ServiceRole role);

}  // namespace sysutil
