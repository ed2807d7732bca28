// The commands of quorvane-admin. Each takes its arguments (without the
// command name) and returns the process exit code.
#pragma once

#include <QStringList>

namespace quorvane::admin {

int runInit(const QStringList& args);
int runSpot(const QStringList& args);
int runSeed(const QStringList& args);
int runDownload(const QStringList& args);
int runCheckCompleted(const QStringList& args);
int runPrint(const QStringList& args);
int runProducts(const QStringList& args);
int runKey(const QStringList& args);

}  // namespace quorvane::admin
