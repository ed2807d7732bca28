// Whether the latest export of the calling thread had a regular-expression
// search that stopped at its budget (sysutil reports it per search), and the
// time its searches may take together. Each export starts with beginExport();
// the searches it runs share its deadline and mark it incomplete.
#pragma once

#include <chrono>

namespace spot {

// The time one export may spend on its searches all together. Seven exports
// run searches, so a page whose layout makes every one of them run out still
// gets all sixteen exports done in well under a second.
inline constexpr std::chrono::milliseconds kExportSearchTime(70);

void beginExport();
void markIncomplete();
bool exportIncomplete();
// When the searches of the current export must have ended: the export's time
// from its first search (or first call of this) on.
std::chrono::steady_clock::time_point exportDeadline();

}  // namespace spot
