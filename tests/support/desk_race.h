// Two desks saving new orders with the same marketplace number at the same
// moment, round after round, each desk on its own connection (and so, on a
// cluster, on its own server).
#pragma once

#include <QString>
#include <QStringList>

#include "db/database.h"

namespace quorvane::testing {

struct DeskRace {
    // The connection values of each desk.
    db::ServerParams deskA;
    db::ServerParams deskB;
    int rounds = 20;
    // Round r saves the number prefix + r.
    QString prefix;
    // The named lock wait of both desks (negative: no named lock).
    int lockTimeoutSeconds = 10;
};

struct DeskRaceResult {
    // Rounds in which one desk stored the order and the other was told that
    // the number exists.
    int storedOnce = 0;
    // What went otherwise, one text per round ("round 3: 已存储/已存储").
    QStringList faults;
    qint64 milliseconds = 0;
};

// Both desks connect first; then each round starts them together.
DeskRaceResult raceDesks(const DeskRace& race);

}  // namespace quorvane::testing
