// One result slot per export: the latest result of an export stays valid until
// the next call of that same export.
#pragma once

#include <string>
#include <string_view>

namespace sysutil {

class ResultSlot {
  public:
    // Replaces the held result and returns a pointer to the new one.
    const char* store(std::string value) {
        value_ = std::move(value);
        return value_.c_str();
    }
    const char* store(std::string_view value) { return store(std::string(value)); }

  private:
    std::string value_;
};

// Copies a text argument: null counts as the empty text.
inline std::string argText(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace sysutil
