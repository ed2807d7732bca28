// Where the desk's config.ini lies: in the program folder, unless the
// QUORVANE_CONFIG environment variable names another file. The program and
// its companion modules find it by the same rule.
#pragma once

#include <QString>

namespace quorvane::core::config {

QString programConfigPath(const QString& programFolder);

}  // namespace quorvane::core::config
