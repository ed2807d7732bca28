// The build's program folder without some of its files, as on a desk where
// those modules are not installed.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::testing {

// A folder of links to the files of binDir() except the named ones. It lives
// as long as the test program.
QString binDirWithout(const QStringList& fileNames);

}  // namespace quorvane::testing
