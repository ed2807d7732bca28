// The fixture cases of the recognition library: a trade page (GBK) with its
// form and the expected value of every export that applies to the form, read
// from tests/data/spot/NAME.expected.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace quorvane::testing {

// The expected value "<now>": the current date and time.
inline const QString kNow = QStringLiteral("<now>");

struct SpotCase {
    QString pageFile;  // path of the page
    int form = 0;
    QByteArray page;  // GBK bytes as in the file
    // Export name and expected value as the file writes it: UTF-8, with a
    // carriage return, line feed, tab or backslash written as an escape (as
    // quorvane-admin spot prints it).
    std::vector<std::pair<QString, QString>> fields;
};

// The text an escaped value stands for.
QString unescaped(const QString& value);

// Reads the case; a fixture that cannot be read fails the test.
SpotCase readSpotCase(const QString& name);

// A date text "YYYY-MM-DD HH:MM:SS" as a date-time value.
double dateValueOf(const QString& text);
// The current date and time as a date-time value.
double nowValue();

}  // namespace quorvane::testing
