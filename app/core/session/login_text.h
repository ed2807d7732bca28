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

// Widths of the user columns an operator is stored in: the login's bytes and
// the display name's characters.
inline constexpr qsizetype kLoginBytes = 50;
inline constexpr qsizetype kNameCharacters = 50;
// True when the column can hold the login exactly: every character has a GBK
// form and the whole takes at most kLoginBytes bytes. Checked before writing,
// since a strict server refuses the whole statement otherwise.
bool isStorableLogin(const QString& login);
// The same for an operator's display name (GBK, at most kNameCharacters).
bool isStorableOperatorName(const QString& name);

}  // namespace quorvane::core::session
