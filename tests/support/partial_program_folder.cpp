#include "support/partial_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/test_environment.h"

namespace quorvane::testing {

QString binDirWithout(const QStringList& fileNames) {
    auto* folder = new QTemporaryDir;  // lives as long as the test program
    const QDir bin(binDir());
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Files)) {
        if (!fileNames.contains(entry.fileName())) {
            QFile::link(entry.absoluteFilePath(), folder->filePath(entry.fileName()));
        }
    }
    return folder->path();
}

}  // namespace quorvane::testing
