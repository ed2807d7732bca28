#include "support/partial_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "support/test_environment.h"

namespace quorvane::testing {

QString binDirWithout(const QStringList& fileNames) {
    // One folder for each list of left-out files, made on first use and
    // removed when the test program ends.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[fileNames.join(QLatin1Char('\n'))];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QDir bin(binDir());
        for (const QFileInfo& entry : bin.entryInfoList(QDir::Files)) {
            if (!fileNames.contains(entry.fileName())) {
                QFile::link(entry.absoluteFilePath(), folder->filePath(entry.fileName()));
            }
        }
    }
    return folder->path();
}

}  // namespace quorvane::testing
