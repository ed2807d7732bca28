/*
 * Builds a per-test program folder inside a QTemporaryDir, seeded with copies of sysutil.so and
 * cipher.key from binDir(). A test can then add more files below it, and the whole folder is
 * removed with the object.
 */
#include "support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/test_environment.h"

namespace quorvane::testing {

// Initialising path_ from dir_ works only because dir_ is declared before path_ and so is
// constructed first.
ProgramFolder::ProgramFolder() : path_(dir_.path()) {
    for (const QString& name : {QStringLiteral("sysutil.so"), QStringLiteral("cipher.key")}) {
        const QString source = QDir(binDir()).filePath(name);
        if (!QFile::copy(source, QDir(path_).filePath(name))) {
            ADD_FAILURE() << "cannot copy " << source.toStdString() << " into the test program folder";
        }
    }
}

void ProgramFolder::addFile(const QString& relativePath, const QByteArray& content) {
    const QString path = QDir(path_).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write also counts as a failure. In either case only a non-fatal failure is added.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
    }
}

}  // namespace quorvane::testing
