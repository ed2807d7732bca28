#include "common/hosts.h"

#include <cstdlib>
#include <string_view>

namespace sysutil {

std::string serviceHost(ServiceRole role) {
    const auto& setting = quorvane::hosts::serviceHostSetting(role);
    const std::string variable(setting.variable);
    const char* value = std::getenv(variable.c_str());
    std::string_view host = value ? std::string_view(value) : setting.defaultHost;
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = host.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = host.find_last_not_of(kBlanks);
    host = host.substr(first, last - first + 1);
    // A setting may name its scheme (the program reads it to choose between
    // http and https); the library's own requests take the bare host.
    for (const std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (host.substr(0, scheme.size()) == scheme) {
            host.remove_prefix(scheme.size());
            break;
        }
    }
    return std::string(host);
}

}  // namespace sysutil
