// The operators of table `user`: the list the operator window, the operator
// boxes and the seed tool read, the department list, and adding, changing and
// deleting an operator together with the operator's `config` row.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

// What adding an operator did: ok when both rows were added; userAdded when at
// least the `user` row was; error the server's text of the failed statement.
struct OperatorInsert {
    bool ok = false;
    bool userAdded = false;
    QString id;
    QString error;
};

// Adds a `user` row (offline, no address) and right after it the new
// operator's `config` row "0|1|1|2". The login is given as stored (the GBK
// bytes as latin1). The caller holds any transaction that must cover both.
OperatorInsert insertOperatorWithSettings(Database& db, const QString& storedLogin,
                                          const QString& passwordDigest, const QString& name,
                                          const QString& department, int admin);

// Logins are given and returned as typed; the latin1 `loginid` column holds
// their GBK bytes (session/login_text.h), as the login window reads them.
struct OperatorRow {
    QString id;
    QString login;       // loginid, as typed
    QString name;        // display name
    QString department;  // bumen
    int admin = 0;       // 1 administrator, 0 plain operator
};

struct OperatorValues {
    QString login;
    QString name;
    QString department;
    int admin = 0;
};

class OperatorRepository {
  public:
    explicit OperatorRepository(db::Database& db) : db_(db) {}

    // Every operator in server order; nullopt when the statement fails.
    std::optional<QList<OperatorRow>> all();
    // The display names of all(), in the same order.
    std::optional<QStringList> names();
    // Whether any operator exists; nullopt when the statement fails.
    std::optional<bool> anyOperator();
    // The department list of the 'bumen' row (a text without "|" is one
    // department); nullopt when the statement fails.
    std::optional<QStringList> departments();
    // Whether another operator (any but exceptId; empty: any) has this login.
    // nullopt when the statement fails.
    std::optional<bool> loginTaken(const QString& login, const QString& exceptId = {});
    // The ids of the administrators as stored now; nullopt when the statement
    // fails.
    std::optional<QStringList> administratorIds();

    // Adds an operator with the digest of its password and the settings row of a
    // new operator, both or neither. The new id, or nullopt.
    std::optional<QString> add(const OperatorValues& values, const QString& passwordDigest);
    // Changes an operator; the password digest only when one is given, which
    // also ends the operator's remembered logins on every desk.
    bool change(const QString& id, const OperatorValues& values,
                const std::optional<QString>& passwordDigest);
    // Deletes an operator with the operator's settings row and remembered
    // logins, all or nothing.
    bool remove(const QString& id);

  private:
    db::Database& db_;
};

}  // namespace quorvane::db
