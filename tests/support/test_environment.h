// Where the tests find the program folder, the sources and the test server.
#pragma once

#include <QString>

#include "db/database.h"
#include "support/qt_printers.h"

namespace quorvane::testing {

// The program folder with the built program, libraries and modules.
QString binDir();
// The source tree (for fixture files).
QString sourceDir();
// A file of the source tree's tests/data folder.
QString dataFile(const QString& relativePath);
// The test database server, without a database selected.
db::ServerParams testServer();

}  // namespace quorvane::testing
