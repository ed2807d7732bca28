// Splitting a request URL into host, port and path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sysutil {

struct UrlParts {
    bool tls = false;  // "https://": the same host and path over TLS
    std::string host;  // lower case
    int port = 80;
    std::string path;  // from the first "/" after the host, query included; "/" when none
};

// Splits the URL as the HTTP client requests it:
//  - "http://" (any case) is dropped; "https://" is dropped and selects TLS; any
//    other text is taken as starting with the host;
//  - the host part runs up to the first "/" after it, or to the end;
//  - "name:port" gives the port as a decimal number (its leading digits; none or 0
//    means the scheme's default port), otherwise port 80 (443 for TLS);
//  - the host name is lower-cased; the path is everything from the "/" that ends
//    the host part, unchanged, or "/" when the URL ends after the host.
// Returns nullopt for a URL that cannot be requested: an empty host name, one
// with characters no host name has, or a port above 65535.
std::optional<UrlParts> splitUrl(std::string_view url);

// The address given to the transfer library for these parts. Blanks and control
// bytes of the path, which cannot stand in a request line, are percent-escaped;
// every other byte (raw GBK included) is kept as it is.
std::string requestAddress(const UrlParts& parts);

// Splits a host setting "host" or "host:port" (default port 80). nullopt when
// the host name is empty or malformed.
std::optional<UrlParts> splitHostSetting(std::string_view hostPort);

}  // namespace sysutil
