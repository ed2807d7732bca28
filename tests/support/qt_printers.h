// Readable failure messages for Qt values in GoogleTest assertions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// These overloads sit in the global namespace, like the Qt types, so GoogleTest finds them when
// printing values in assertion failures.
inline void PrintTo(const QString& value, std::ostream* os) {
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os) {
    *os << "[\n";
    for (const QString& item : value) {
        *os << "  \"" << item.toStdString() << "\"\n";
    }
    *os << "]";
}

// Only the first 64 bytes are shown, as space-separated hex, while the size counts the whole
// array.
inline void PrintTo(const QByteArray& value, std::ostream* os) {
    *os << "bytes(" << value.size() << "): " << value.left(64).toHex(' ').toStdString();
}
