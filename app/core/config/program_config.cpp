#include "core/config/program_config.h"

#include <QDir>

namespace quorvane::core::config {

QString programConfigPath(const QString& programFolder) {
    const QString named = qEnvironmentVariable("QUORVANE_CONFIG");
    // An unset or empty QUORVANE_CONFIG falls back to config.ini in the program folder.
    return named.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("config.ini")) : named;
}

}  // namespace quorvane::core::config
