// HTTP transfers: the request routine behind the HTTP exports and the lookups.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sysutil {

// Why the latest transfer of the calling thread gave no body. The values are
// those of the sysutil_httpFailure export.
enum class HttpFailure {
    None = 0,
    // No connection, a refused or broken transfer, an unusable URL.
    Failed = 1,
    // No progress for 18000 ms, or the transfer's total time ran out.
    TimedOut = 2,
    // The body is larger than the response cap.
    TooLarge = 3,
    // A redirect that would lower https to http, or carry the request's body
    // to another scheme, host or port, was not followed.
    RedirectRefused = 4,
};

// The outcome of the latest httpRequest or plainGet of the calling thread (a
// nested transfer run by the event pump ends first, so after an outer call
// returns this is the outer call's outcome).
HttpFailure lastHttpFailure();

// The largest body a transfer accepts: QUORVANE_HTTP_MAX_MB mebibytes when set
// to a whole number from 1 on, else 16 MiB; never more than the 32-bit length
// of the byte result can hold.
size_t responseCap();
// The total time one transfer may take, redirects included:
// QUORVANE_HTTP_TIME_LIMIT seconds when set to a whole number from 1 on, else
// 120 seconds.
long totalTimeLimitMs();

// The request routine of the HTTP client: splits the URL, decides the verb
// (an upper-cased "POST" keeps the caller's spelling, anything else is GET),
// sends the browser headers and, for a non-GET request with a body, the form
// headers and the body; follows redirects; sends and keeps cookies in the
// process's cookie store; runs the event pump between reads. Returns the
// response body whatever the HTTP status, or nullopt when the request fails,
// is cut (response cap, time limits) or is redirected where it must not go:
// never from https to http, and a request with a body only to the same
// scheme, host and port (a 301 or 302 after a POST, and any 303, continue as a
// GET without the body and may go elsewhere). Cookies go only to the hosts
// they belong to.
std::optional<std::string> httpRequest(std::string_view url, std::string_view method, std::string_view body);

// A plain GET of the URL without the browser headers, cookies or event pump.
// Returns the body, or nullopt on failure.
std::optional<std::string> plainGet(std::string_view url);

// True when a TCP connection to the host setting ("host" or "host:port", port
// 80 by default) opens within the time limit.
bool reachable(std::string_view hostPort, long timeoutMs);

}  // namespace sysutil
