#include "sysutil_regex.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>

#include "common/incomplete_search.h"
#include "sysutil/sysutil.h"
#include "text/page_text.h"

namespace spot {
namespace {

// sysutil's regular-expression exports (with its report of a search that
// stopped at its budget), typed by their declarations in
// sysutil's header (spot resolves them by name and never links sysutil).
struct SysutilRegex {
    decltype(&::Regular_create) create = nullptr;
    decltype(&::regular_search) search = nullptr;
    decltype(&::regular_searchWithin) searchWithin = nullptr;
    decltype(&::regular_number) number = nullptr;
    decltype(&::regular_text) text = nullptr;
    decltype(&::regular_subText) subText = nullptr;
    decltype(&::regular_lastIncomplete) lastIncomplete = nullptr;
};

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    void* symbol = dlsym(library, name);
    std::memcpy(&function, &symbol, sizeof function);
    return symbol != nullptr;
}

// The folder of the file this code was loaded from, with a trailing "/".
std::string ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ownFolder), &info) == 0 || !info.dli_fname) {
        return {};
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

SysutilRegex load() {
    SysutilRegex api;
    const std::string file = ownFolder() + "sysutil.so";
    // The handle is kept for the life of the process: sysutil's state is shared
    // with every other user of the library.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return api;
    }
    SysutilRegex bound;
    if (bind(library, "Regular_create", bound.create) && bind(library, "regular_search", bound.search) &&
        bind(library, "regular_searchWithin", bound.searchWithin) &&
        bind(library, "regular_number", bound.number) && bind(library, "regular_text", bound.text) &&
        bind(library, "regular_subText", bound.subText) &&
        bind(library, "regular_lastIncomplete", bound.lastIncomplete)) {
        api = bound;
    }
    return api;
}

// The bound exports, loaded on the first call; null members when sysutil or an
// export is missing.
const SysutilRegex& sysutil() {
    static const SysutilRegex api = load();
    return api;
}

bool available() {
    const SysutilRegex& api = sysutil();
    return api.create && api.search && api.searchWithin && api.number && api.text && api.subText &&
           api.lastIncomplete;
}

bool createExpression(const char* pattern) {
    return available() && sysutil().create(pattern, 1, 1, 1) != 0;
}

// Runs the shared expression over the subject within what is left of the
// export's time; a search that stopped at its budget (or had no time left)
// marks the export incomplete.
int search(const SysutilRegex& api, std::string_view subject) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(exportDeadline() -
                                                                            std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        markIncomplete();
        return 0;
    }
    const int count = api.searchWithin(std::string(subject).c_str(), static_cast<int>(left.count()));
    if (api.lastIncomplete() != 0) {
        markIncomplete();
    }
    return count;
}

std::string_view resultText(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

RegexList::RegexList(const char* pattern) : ready_(createExpression(pattern)) {}

std::string RegexList::collect(std::string_view subject) const {
    std::string joined;
    bool first = true;
    for (const std::string& value : values(subject)) {
        if (!first) {
            joined += '|';
        }
        first = false;
        joined += value;
    }
    return joined;
}

std::vector<std::string> RegexList::values(std::string_view subject) const {
    std::vector<std::string> found;
    if (!ready_) {
        return found;
    }
    const SysutilRegex& api = sysutil();
    const int count = search(api, subject);
    found.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 1; i <= count; ++i) {
        found.emplace_back(trim(resultText(api.subText(i, 1))));
    }
    return found;
}

std::string singleLongNumber(std::string_view text) {
    if (!createExpression("[1-9][0-9]{4,}")) {
        return {};
    }
    const SysutilRegex& api = sysutil();
    if (search(api, text) != 1) {
        return {};
    }
    return std::string(resultText(api.text(1)));
}

}  // namespace spot
