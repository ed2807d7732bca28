// What the program information window tells about the program itself: its
// version from the build, the versions of the libraries it runs with (asked of
// each library at run time) and the licences of the libraries we ship with.
#pragma once

#include <QList>
#include <QString>

namespace quorvane::about {

struct LibraryVersion {
    QString name;
    QString version;
};

struct Licence {
    QString library;
    QString text;
};

// The program's version: the project version and the git description of the
// sources it was built from.
QString programVersion();
// Qt, MariaDB Connector/C, libcurl, PCRE2 and libsodium as loaded now.
QList<LibraryVersion> libraryVersions();
// The short licence texts, one per library we ship with.
QList<Licence> licences();
// A size in bytes for people: "512 字节", "3.5 KB", "12.0 MB", "1.2 GB".
QString readableSize(qint64 bytes);

}  // namespace quorvane::about
