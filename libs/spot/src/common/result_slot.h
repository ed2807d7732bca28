// One result slot per text export: the latest result of an export stays valid
// until the next call of that same export.
#pragma once

#include <string>
#include <string_view>

namespace spot {

class ResultSlot {
  public:
    // Replaces the held result and returns a pointer to the new one.
    const char* store(std::string_view value) {
        value_.assign(value);
        return value_.c_str();
    }

  private:
    std::string value_;
};

// The library's own copy of a page argument: null counts as the empty text.
inline std::string pageCopy(const char* page) {
    return page ? std::string(page) : std::string();
}

}  // namespace spot
