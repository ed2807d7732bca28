#include "http/url_parts.h"

#include <cctype>

namespace sysutil {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// Host name and port of a host part "name" or "name:port". The port text is
// read as a decimal number from its leading digits.
std::optional<UrlParts> splitHostPart(std::string_view hostPart, bool tls) {
    UrlParts parts;
    parts.tls = tls;
    std::string_view name = hostPart;
    long port = 0;
    const size_t colon = hostPart.find(':');
    if (colon != std::string_view::npos) {
        name = hostPart.substr(0, colon);
        for (size_t i = colon + 1;
             i < hostPart.size() && std::isdigit(static_cast<unsigned char>(hostPart[i])); ++i) {
            port = port * 10 + (hostPart[i] - '0');
            if (port > 65535) {
                return std::nullopt;
            }
        }
    }
    parts.port = port != 0 ? static_cast<int>(port) : (tls ? 443 : 80);
    parts.host.reserve(name.size());
    for (char c : name) {
        parts.host.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (parts.host.empty()) {
        return std::nullopt;
    }
    for (char c : parts.host) {
        if (!isHostCharacter(c)) {
            return std::nullopt;
        }
    }
    return parts;
}

}  // namespace

std::optional<UrlParts> splitUrl(std::string_view url) {
    bool tls = false;
    size_t hostStart = 0;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        tls = true;
        hostStart = 8;
    }
    // The path starts at the first "/" after the host name. (Searching for the
    // host name from the very start of the URL, as a plain text search would,
    // finds a host such as "t" or "http" inside the scheme itself.)
    const size_t slash = url.find('/', hostStart);
    const std::string_view hostPart =
        url.substr(hostStart, slash == std::string_view::npos ? std::string_view::npos : slash - hostStart);
    auto parts = splitHostPart(hostPart, tls);
    if (!parts) {
        return std::nullopt;
    }
    parts->path = slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
    return parts;
}

std::string requestAddress(const UrlParts& parts) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = parts.tls ? "https://" : "http://";
    address += parts.host;
    address += ':';
    address += std::to_string(parts.port);
    for (char ch : parts.path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) {
            address.push_back('%');
            address.push_back(kHex[c >> 4]);
            address.push_back(kHex[c & 0x0F]);
        } else {
            address.push_back(ch);
        }
    }
    return address;
}

std::optional<UrlParts> splitHostSetting(std::string_view hostPort) {
    auto parts = splitHostPart(hostPort, false);
    if (parts) {
        parts->path.assign(1, '/');
    }
    return parts;
}

}  // namespace sysutil
