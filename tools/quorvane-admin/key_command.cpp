// quorvane-admin key: the shop key of this desk (in the user's configuration
// folder) as a join code, and joining a desk to a shop with a join code.
#include <QTextStream>

#include "commands.h"
#include "core/security/shop_key.h"

namespace quorvane::admin {
namespace {

namespace security = core::security;

// Prints the key as a join code on its own line, for another desk to pass to key join. Exits with
// 1 when this desk has no key.
int show(QTextStream& out, QTextStream& err) {
    const std::optional<QByteArray> key = security::readShopKey();
    if (!key) {
        err << "quorvane-admin key show: this desk has no shop key (" << security::shopKeyPath()
            << "); create one with \"key new\" or join a shop with \"key join CODE\"\n";
        return 1;
    }
    out << security::joinCode(*key) << "\n";
    return 0;
}

// Never overwrites: when a key exists, it stays as it is and the command exits with 1.
int create(QTextStream& out, QTextStream& err) {
    if (security::readShopKey()) {
        err << "quorvane-admin key new: this desk has a shop key already (" << security::shopKeyPath()
            << "); it is kept\n";
        return 1;
    }
    const QString problem = security::writeShopKey(security::newShopKey());
    if (!problem.isEmpty()) {
        err << "quorvane-admin key new: " << problem << "\n";
        return 1;
    }
    out << "created the shop key in " << security::shopKeyPath() << "\n";
    return 0;
}

// Every argument except --replace is joined without separators, so a code that the shell split
// into pieces reads as one. --replace may stand anywhere among them.
int join(const QStringList& args, QTextStream& out, QTextStream& err) {
    const bool replace = args.contains(QStringLiteral("--replace"));
    QStringList codeParts = args;
    codeParts.removeAll(QStringLiteral("--replace"));
    if (codeParts.isEmpty()) {
        err << "quorvane-admin key join: the join code is missing\n";
        return 2;
    }
    // A code that readJoinCode refuses stops here, before the stored key is even read.
    const security::JoinCodeReading reading = security::readJoinCode(codeParts.join(QString()));
    if (!reading.ok()) {
        err << "quorvane-admin key join: " << reading.problem << "\n";
        return 1;
    }
    const std::optional<QByteArray> existing = security::readShopKey();
    // Joining with the key this desk already holds succeeds without writing, even without
    // --replace.
    if (existing && *existing == reading.key) {
        out << "this desk has that shop key already\n";
        return 0;
    }
    // Another key would leave what it enciphered unreadable: only on request.
    if (existing && !replace) {
        err << "quorvane-admin key join: this desk has another shop key (" << security::shopKeyPath()
            << "); add --replace to give it up\n";
        return 1;
    }
    const QString problem = security::writeShopKey(reading.key);
    if (!problem.isEmpty()) {
        err << "quorvane-admin key join: " << problem << "\n";
        return 1;
    }
    out << "joined: the shop key is in " << security::shopKeyPath() << "\n";
    return 0;
}

}  // namespace

// show and new accept no further arguments. join passes everything after the word join on to
// join().
int runKey(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString action = args.value(0);
    if (action == QLatin1String("show") && args.size() == 1) {
        return show(out, err);
    }
    if (action == QLatin1String("new") && args.size() == 1) {
        return create(out, err);
    }
    if (action == QLatin1String("join")) {
        return join(args.mid(1), out, err);
    }
    err << "quorvane-admin key: show, new or join CODE [--replace]\n";
    return 2;
}

}  // namespace quorvane::admin
