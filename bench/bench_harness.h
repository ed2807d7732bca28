// What the database benchmarks share: the command line, the child programs
// they run, and their own MariaDB server started with scripts/db.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "db/database.h"

namespace quorvane::bench {

// The benchmark's name, used in front of its error messages.
void setBenchName(const QString& name);

// Prints the message on stderr and ends the benchmark with status 1.
[[noreturn]] void die(const QString& message);

// Runs a program to its end and returns its trimmed standard output; a
// failure ends the benchmark.
QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {});

// The value of "--name N" on the command line (at least `minimum`), or the
// fallback when it is not given.
int intOption(const QStringList& args, const QString& name, int fallback, int minimum = 1);

// The program folder (with quorvane-admin and the libraries).
QString binDir();

// Starts (or finds running) the benchmarks' own server in build/bench-db or
// QUORVANE_BENCH_DB_DIR, and returns how to reach it, no database selected.
db::ServerParams startServer();

// CPU time spent so far, in milliseconds: by the benchmark's server (every
// thread of it), by this process, and by this process's ended children.
// Unlike wall time these hold on a machine that other work keeps busy.
double serverCpuMs();
double ownCpuMs();
double childrenCpuMs();

}  // namespace quorvane::bench
