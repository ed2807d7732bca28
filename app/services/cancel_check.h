// How a long run learns that the operator wants it stopped: the run asks the
// check at its safe points (between shops and between orders, never while one
// order is being stored) and ends there, keeping everything stored so far. An
// empty check never cancels, which is what the command-line tool passes.
#pragma once

#include <functional>

namespace quorvane::services {

using CancelCheck = std::function<bool()>;

inline bool cancelRequested(const CancelCheck& check) {
    return check && check();
}

}  // namespace quorvane::services
