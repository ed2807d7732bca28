// Whether the latest export of the calling thread had a regular-expression
// search that stopped at its budget (sysutil reports it per search). Each
// export starts with beginExport(); the searches it runs mark it incomplete.
#pragma once

#include <chrono>

namespace spot {

void beginExport();
void markIncomplete();
bool exportIncomplete();

// The time one export may spend on its searches all together: an export that
// runs one search per item block stops after this long, reported as incomplete.
inline constexpr std::chrono::milliseconds kExportSearchTime(200);

}  // namespace spot
