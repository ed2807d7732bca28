// The handler of failed calls into outside modules (companion modules,
// sysutil, spot, the skin kit). A module file that cannot be found is
// reported to the user with an error box; the call does nothing and the
// program keeps running. An export missing from a module that was found is a
// fault of the installation: it is written to the error output once.
#pragma once

#include <QString>

#include "services/prompts.h"

namespace quorvane {
class AppContext;
}

namespace quorvane::shell {

// The box shown for a module file that cannot be found: the file name, the
// program folder it belongs in and that reinstalling brings it back; the
// program file name in the title.
services::Message missingModuleMessage(const QString& programFolder, const QString& moduleFileName,
                                       const QString& programFileName);

// Installs the handler on the context's module loader.
void installDllErrorHook(AppContext& context);

}  // namespace quorvane::shell
