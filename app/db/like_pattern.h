// Typed text inside a LIKE pattern: the wildcards "%" and "_" and the escape
// character "\" are escaped, so the text is matched literally.
#pragma once

#include <QString>

namespace quorvane::db {

inline QString likeLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return escaped;
}

}  // namespace quorvane::db
