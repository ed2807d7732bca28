/*
 * Collects what the information window reports about the program itself. The version comes from a
 * build macro, and library versions are asked of each library at run time. Licence texts are read
 * from Qt resources, and byte counts are turned into readable sizes.
 */
#include "program_facts.h"

#include <QFile>

#include <curl/curl.h>
#include <mysql.h>
#include <sodium.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "build_version.h"

namespace quorvane::about {

QString programVersion() {
    return QStringLiteral(QUORVANE_BUILD_VERSION);
}

QList<LibraryVersion> libraryVersions() {
    QList<LibraryVersion> versions;
    versions.append({QStringLiteral("Qt"), QString::fromLatin1(qVersion())});
    versions.append({QStringLiteral("MariaDB Connector/C"), QString::fromLatin1(mysql_get_client_info())});
    // A null info block or version leaves the version empty.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    versions.append(
        {QStringLiteral("libcurl"), QString::fromLatin1(curl && curl->version ? curl->version : "")});
    // PCRE2 writes its version text (with the release date) into a buffer of
    // the length it reports first.
    QString pcre2;
    // If either call fails, the PCRE2 version stays empty.
    const int length = pcre2_config(PCRE2_CONFIG_VERSION, nullptr);
    if (length > 0) {
        QByteArray buffer(length, '\0');
        if (pcre2_config(PCRE2_CONFIG_VERSION, buffer.data()) > 0) {
            pcre2 = QString::fromLatin1(buffer.constData());
        }
    }
    versions.append({QStringLiteral("PCRE2"), pcre2});
    versions.append({QStringLiteral("libsodium"), QString::fromLatin1(sodium_version_string())});
    return versions;
}

QList<Licence> licences() {
    const std::pair<const char*, const char*> files[] = {{"Qt", "qt.txt"},
                                                         {"MariaDB Connector/C", "mariadb-connector-c.txt"},
                                                         {"libcurl", "curl.txt"},
                                                         {"PCRE2", "pcre2.txt"},
                                                         {"libsodium", "libsodium.txt"},
                                                         {"Zint", "zint.txt"},
                                                         {"libxlsxwriter", "xlsxwriter.txt"}};
    QList<Licence> list;
    // A licence resource that cannot be opened is skipped, so the list can be shorter than the
    // table; each text is read as UTF-8 and trimmed.
    for (const auto& [library, file] : files) {
        QFile resource(QStringLiteral(":/quorvane/licences/") + QLatin1String(file));
        if (resource.open(QIODevice::ReadOnly)) {
            list.append({QString::fromLatin1(library), QString::fromUtf8(resource.readAll()).trimmed()});
        }
    }
    return list;
}

// Divides by 1024 until the value is below 1024 or the unit reaches TB, e.g. 1536 gives 1.5 and
// unit 0, "1.5 KB". Any value of 1024 or more divides at least once, so unit is never -1 when
// used. Beyond TB the number simply grows; a negative count stays in bytes.
QString readableSize(qint64 bytes) {
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" 字节");
    }
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = -1;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

}  // namespace quorvane::about
