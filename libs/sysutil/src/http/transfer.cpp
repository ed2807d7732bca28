#include "http/transfer.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "http/cookie_store.h"
#include "http/event_pump.h"
#include "http/url_parts.h"

namespace sysutil {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* kAcceptHeader =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
// Connect, send and receive time-outs.
constexpr long kTimeoutMs = 18000;
constexpr int kMaxRedirects = 20;
// A body must fit the 32-bit length of the byte result.
constexpr size_t kMaxBody = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 16;
// The default response cap, far above any trade page or list.
constexpr size_t kDefaultCapMiB = 16;
constexpr long kDefaultTotalSeconds = 120;

thread_local HttpFailure lastFailure = HttpFailure::None;

// A whole number from 1 on in the environment variable, else 0.
unsigned long positiveSetting(const char* name) {
    const char* text = std::getenv(name);
    if (!text || *text < '0' || *text > '9') {
        return 0;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return end && *end == '\0' ? value : 0;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

struct RequestKind {
    bool browserHeaders;  // Accept, Referer, Accept-Language and the form headers
    bool cookies;
    bool pumpEvents;
};

// What one transfer owns: a nested transfer started by the event pump has its
// own, so neither disturbs the other.
struct Transfer {
    RequestKind kind;
    std::string body;
    bool tooLarge = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t uploaded = 0;
    size_t cap = kMaxBody;
    // The end of the whole transfer, redirects included.
    Clock::time_point deadline = Clock::time_point::max();

    void noteActivity() { lastActivity = Clock::now(); }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->cap) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    transfer->noteActivity();
    if (transfer->kind.pumpEvents) {
        runEventPump();
        transfer->noteActivity();
    }
    return bytes;
}

size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->noteActivity();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (uploaded != transfer->uploaded) {
        transfer->uploaded = uploaded;
        transfer->noteActivity();
    }
    return 0;
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The URL as a header value: control characters, which would end the header
// line, are percent-escaped.
std::string headerSafe(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    safe.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            safe.push_back('%');
            safe.push_back(kHex[c >> 4]);
            safe.push_back(kHex[c & 0x0F]);
        } else {
            safe.push_back(ch);
        }
    }
    return safe;
}

HeaderList appendHeader(HeaderList list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) {
        return {};
    }
    list.release();
    return HeaderList(grown);
}

// The additional headers of a request, in their order.
HeaderList requestHeaders(const RequestKind& kind, std::string_view referer, const std::string& verb,
                          std::string_view payload) {
    HeaderList list;
    if (kind.browserHeaders) {
        list = appendHeader(std::move(list), kAcceptHeader);
        list = appendHeader(std::move(list), "Referer: " + headerSafe(referer));
        list = appendHeader(std::move(list), "Accept-Language: zh-cn");
        if (verb != "GET" && !payload.empty()) {
            list = appendHeader(std::move(list), "Content-Type: application/x-www-form-urlencoded");
            list = appendHeader(std::move(list), "Content-Length: " + std::to_string(payload.size()));
        }
    }
    // No "Expect: 100-continue" round trip before a body.
    return appendHeader(std::move(list), "Expect:");
}

// Runs one request on its own multi handle, processing the calling program's
// events between reads when asked to. Fails on a time-out of 18000 ms without
// any progress, and when the transfer's total time runs out.
CURLcode runTransfer(CURL* easy, Transfer& transfer) {
    MultiHandle multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        return CURLE_OUT_OF_MEMORY;
    }
    transfer.noteActivity();
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int queued = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now - transfer.lastActivity > std::chrono::milliseconds(kTimeoutMs) || now > transfer.deadline) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (transfer.kind.pumpEvents) {
            runEventPump();
        }
        curl_multi_poll(multi.get(), nullptr, 0, transfer.kind.pumpEvents && hasEventPump() ? 10 : 100,
                        nullptr);
    }
    curl_multi_remove_handle(multi.get(), easy);
    return transfer.tooLarge ? CURLE_FILESIZE_EXCEEDED : result;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        default:
            return HttpFailure::Failed;
    }
}

// Scheme, host and port of an absolute address; a part it lacks is empty.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<Origin> originOf(const std::string& address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    Origin origin;
    const auto part = [&url](CURLUPart which, unsigned int flags, std::string& into) {
        char* text = nullptr;
        if (curl_url_get(url.get(), which, &text, flags) == CURLUE_OK && text) {
            into = text;
            for (char& c : into) {
                if (c >= 'A' && c <= 'Z') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        }
        curl_free(text);
    };
    part(CURLUPART_SCHEME, 0, origin.scheme);
    part(CURLUPART_HOST, 0, origin.host);
    part(CURLUPART_PORT, CURLU_DEFAULT_PORT, origin.port);
    return origin;
}

std::optional<std::string> perform(const UrlParts& parts, std::string verb, std::string payload,
                                   std::string_view referer, const RequestKind& kind) {
    lastFailure = HttpFailure::Failed;
    if (!curlReady()) {
        return std::nullopt;
    }
    CookieStore* cookies = kind.cookies ? CookieStore::instance() : nullptr;
    if (kind.cookies && !cookies) {
        return std::nullopt;
    }
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        return std::nullopt;
    }
    Transfer transfer{kind, {}, false, Clock::now(), 0};
    transfer.cap = responseCap();
    transfer.deadline = Clock::now() + std::chrono::milliseconds(totalTimeLimitMs());
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    // A body announced larger than the cap is refused before it is read.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.cap));
    if (const char* trusted = std::getenv("QUORVANE_CA_FILE"); trusted && *trusted) {
        curl_easy_setopt(h, CURLOPT_CAINFO, trusted);
    }
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (cookies) {
        cookies->attach(h);
    }

    // Redirects are followed here rather than by the library, so that each hop
    // gets the headers and the verb that belong to it.
    std::string address = requestAddress(parts);
    std::optional<std::string> result;
    HttpFailure failure = HttpFailure::Failed;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        HeaderList headers = requestHeaders(kind, referer, verb, payload);
        if (!headers) {
            break;
        }
        curl_easy_setopt(h, CURLOPT_URL, address.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        if (verb == "GET" || payload.empty()) {
            // A GET, or another verb without payload: no body and no form headers.
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb == "GET" ? nullptr : verb.c_str());
        } else {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, payload.c_str());
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb == "POST" ? nullptr : verb.c_str());
        }
        transfer.body.clear();
        transfer.uploaded = 0;
        const CURLcode code = runTransfer(h, transfer);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
        if (code != CURLE_OK) {
            failure = failureOf(code);
            break;
        }
        long status = 0;
        char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        if (!isRedirect(status) || !location) {
            result = std::move(transfer.body);
            failure = HttpFailure::None;
            break;
        }
        // As browsers do: 303 always, and 301 and 302 after a POST, continue
        // with a GET without the body; 307 and 308 repeat the request.
        if (verb != "GET" &&
            (status == 303 || ((status == 301 || status == 302) && upperAscii(verb) == "POST"))) {
            verb = "GET";
            payload.clear();
        }
        // Never from https down to http (the request and its cookies would
        // cross the network in clear), and a body (a login form with its
        // password) only to the origin it was meant for. Cookies need no check
        // of their own: the store sends each only to the hosts it belongs to.
        const std::string next = location;
        const std::optional<Origin> from = originOf(address);
        const std::optional<Origin> to = originOf(next);
        const bool keepsBody = verb != "GET" && !payload.empty();
        if (!from || !to || (from->scheme == "https" && to->scheme != "https") ||
            (keepsBody && !(*from == *to))) {
            failure = HttpFailure::RedirectRefused;
            break;
        }
        address = next;
    }
    if (cookies) {
        cookies->save(h);
    }
    lastFailure = result ? HttpFailure::None : failure;
    return result;
}

}  // namespace

HttpFailure lastHttpFailure() {
    return lastFailure;
}

size_t responseCap() {
    const unsigned long mib = positiveSetting("QUORVANE_HTTP_MAX_MB");
    const size_t limitMiB = kMaxBody >> 20;
    return (mib == 0 ? kDefaultCapMiB : (mib > limitMiB ? limitMiB : mib)) << 20;
}

long totalTimeLimitMs() {
    const unsigned long seconds = positiveSetting("QUORVANE_HTTP_TIME_LIMIT");
    const unsigned long limited = seconds == 0 ? kDefaultTotalSeconds : (seconds > 86400 ? 86400 : seconds);
    return static_cast<long>(limited) * 1000;
}

std::optional<std::string> httpRequest(std::string_view url, std::string_view method, std::string_view body) {
    auto parts = splitUrl(url);
    if (!parts) {
        lastFailure = HttpFailure::Failed;
        return std::nullopt;
    }
    std::string verb = upperAscii(method) == "POST" ? std::string(method) : std::string("GET");
    return perform(*parts, std::move(verb), std::string(body), url, RequestKind{true, true, true});
}

std::optional<std::string> plainGet(std::string_view url) {
    auto parts = splitUrl(url);
    if (!parts) {
        lastFailure = HttpFailure::Failed;
        return std::nullopt;
    }
    return perform(*parts, "GET", {}, url, RequestKind{false, false, false});
}

bool reachable(std::string_view hostPort, long timeoutMs) {
    auto parts = splitHostSetting(hostPort);
    if (!parts || !curlReady()) {
        return false;
    }
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        return false;
    }
    const std::string address = requestAddress(*parts);
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
    return curl_easy_perform(h) == CURLE_OK;
}

}  // namespace sysutil
