// HTTP transfers: the request routine behind the HTTP exports and the lookups.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sysutil {

// The request routine of the HTTP client: splits the URL, decides the verb
// (an upper-cased "POST" keeps the caller's spelling, anything else is GET),
// sends the browser headers and, for a non-GET request with a body, the form
// headers and the body; follows redirects; sends and keeps cookies in the
// process's cookie store; runs the event pump between reads. Returns the
// response body whatever the HTTP status, or nullopt when the request fails.
std::optional<std::string> httpRequest(std::string_view url, std::string_view method, std::string_view body);

// A plain GET of the URL without the browser headers, cookies or event pump.
// Returns the body, or nullopt on failure.
std::optional<std::string> plainGet(std::string_view url);

// True when a TCP connection to the host setting ("host" or "host:port", port
// 80 by default) opens within the time limit.
bool reachable(std::string_view hostPort, long timeoutMs);

}  // namespace sysutil
