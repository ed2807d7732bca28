// A program folder of its own for a test: a temporary folder holding copies of
// the built sysutil library and its cipher key, so that a test can add files a
// window reads from the program folder (skin files, modules) without touching
// the build's program folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quorvane::testing {

class ProgramFolder {
  public:
    ProgramFolder();

    const QString& path() const { return path_; }
    // Creates a file (and its folders) below the program folder.
    void addFile(const QString& relativePath, const QByteArray& content = {});

  private:
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace quorvane::testing
