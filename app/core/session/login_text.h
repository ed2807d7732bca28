// Login names in the user table. Its loginid column is latin1: to keep any
// GBK login (Chinese included) exactly, the column holds the login's GBK bytes,
// one latin1 character per byte. These functions convert between the typed
// login and the text the database connection sends and returns for that
// column. ASCII logins are unchanged.
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane::core::session {

// The text to bind for the loginid column.
QString storedLogin(const QString& login);
// The login as typed, from the text read from the loginid column.
QString loginFromStored(const QString& stored);
// True when a login read from the column is the typed login: the same bytes,
// ASCII letters compared without regard to case (as the column's collation
// does for ASCII logins; its folding of other bytes is not trusted).
bool sameLogin(const QString& typed, const QString& stored);
// The length in bytes the login takes in the column.
qsizetype storedLoginLength(const QString& login);

}  // namespace quorvane::core::session
