/*
 * Reads the locations ctest passes in environment variables and builds the test server's
 * connection values from them and a port file. A missing variable or port adds a non-fatal failure
 * and yields an empty value or port 0, so the test goes on and fails where the value is used.
 * ScopedEnv restores or removes its variable on destruction.
 */
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

QString requiredEnv(const char* name) {
    QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) {
        ADD_FAILURE() << name << " is not set: run the tests through ctest";
    }
    return value;
}

}  // namespace

QString binDir() {
    return requiredEnv("QUORVANE_BIN_DIR");
}

QString sourceDir() {
    return requiredEnv("QUORVANE_SOURCE_DIR");
}

QString dataFile(const QString& relativePath) {
    return QDir(sourceDir()).filePath("tests/data/" + relativePath);
}

db::ServerParams testServer() {
    db::ServerParams params;
    params.host = QStringLiteral("127.0.0.1");
    params.user = requiredEnv("QUORVANE_TEST_DB_USER");
    params.password = requiredEnv("QUORVANE_TEST_DB_PASSWORD");
    QFile portFile(QDir(requiredEnv("QUORVANE_TEST_DB_DIR")).filePath("port"));
    if (portFile.open(QIODevice::ReadOnly)) {
        // The port file holds the port as text. Whitespace such as a trailing newline is trimmed,
        // and text that is not a number gives 0.
        params.port = QString::fromLatin1(portFile.readAll()).trimmed().toInt();
    }
    if (params.port <= 0) {
        ADD_FAILURE() << "the test database server is not running (no port file)";
    }
    return params;
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (had_) {
        qputenv(name_.constData(), old_);
    } else {
        qunsetenv(name_.constData());
    }
}

}  // namespace quorvane::testing
