// The session as the windows receive it through their constructors. Windows
// take the whole context; the use cases of app/services take only the parts of
// the session they use, so that they run without widgets. Which order windows
// are open is the shell's business (ui/window_tracker.h).
#pragma once

#include "services/session.h"

namespace quorvane {

class AppContext : public services::Session {
  public:
    using Session::Session;
};

}  // namespace quorvane
