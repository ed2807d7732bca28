// The INI reader of config.ini on arbitrary file contents: reading any key
// returns, and a key written into the file reads back while the keys around
// it keep their values.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/config/ini_file.h"

namespace {

using quorvane::core::config::IniFile;

const QString& scratchPath() {
    static QTemporaryDir dir;
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("config.ini"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = scratchPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const IniFile ini(path);
    const QString sections[] = {QStringLiteral("server"), QStringLiteral("setup"), QStringLiteral("SETUP"),
                                QString()};
    const QString keys[] = {QStringLiteral("IP"), QStringLiteral("pass"), QStringLiteral("skin"), QString()};
    QString before[4][4];
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 4; ++k) {
            before[s][k] = ini.read(sections[s], keys[k], QStringLiteral("<default>"));
        }
    }
    if (!ini.write(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value 值"))) {
        return 0;
    }
    if (ini.read(QStringLiteral("FUZZ"), QStringLiteral("KEY")) != QStringLiteral("value 值")) {
        std::abort();
    }
    // Keys of the named sections other than the one written keep their values.
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 3; ++k) {
            if (ini.read(sections[s], keys[k], QStringLiteral("<default>")) != before[s][k]) {
                std::abort();
            }
        }
    }
    return 0;
}
