// Where the tests find the program folder, the sources and the test server.
#pragma once

#include <QByteArray>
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

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    QByteArray name_;
    QByteArray old_;
    bool had_;
};

}  // namespace quorvane::testing
