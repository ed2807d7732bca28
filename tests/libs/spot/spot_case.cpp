/*
 * Reads a spot fixture from its NAME.expected file of name: value lines, loads the page bytes
 * named by the page line, and turns date texts and the current time into the library's date-time
 * values. Problems with a fixture are added as gtest failures rather than thrown, so the caller
 * still gets whatever could be read.
 */
#include "spot_case.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "core/time/date_value.h"
#include "support/test_environment.h"

namespace quorvane::testing {
// A backslash followed by r, n or t gives that control character; before any other character it
// gives that character, so a doubled backslash yields one backslash. A lone backslash at the end
// is kept.
QString unescaped(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == QLatin1Char('r')   ? QChar('\r')
                   : next == QLatin1Char('n') ? QChar('\n')
                   : next == QLatin1Char('t') ? QChar('\t')
                                              : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

SpotCase readSpotCase(const QString& name) {
    SpotCase c;
    QFile expected(dataFile(QStringLiteral("spot/%1.expected").arg(name)));
    if (!expected.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << expected.fileName().toStdString();
        return c;
    }
    for (const QString& line : QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // "name: value"; an empty value may have lost its space after the colon.
        qsizetype colon = line.indexOf(QLatin1String(": "));
        // A line ending in a bare colon, such as "notes:", gets its colon at the last index;
        // mid(colon + 2) then starts past the end, so the value is empty.
        if (colon < 0 && line.endsWith(QLatin1Char(':'))) {
            colon = line.size() - 1;
        }
        if (colon < 0) {
            ADD_FAILURE() << name.toStdString() << ": line without \": \": " << line.toStdString();
            continue;
        }
        const QString key = line.left(colon);
        const QString value = line.mid(colon + 2);  // empty past the end
        // The page and form lines configure the case; every other key, repeated keys included,
        // becomes an expected field in file order.
        if (key == QLatin1String("page")) {
            c.pageFile = dataFile(QStringLiteral("spot/") + value);
        } else if (key == QLatin1String("form")) {
            c.form = value.toInt();
        } else {
            c.fields.emplace_back(key, value);
        }
    }
    // Without a page line pageFile is empty, so the open fails and the case still returns, with an
    // empty page.
    QFile page(c.pageFile);
    if (!page.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << name.toStdString() << ": cannot read the page " << c.pageFile.toStdString();
    }
    c.page = page.readAll();
    if (c.fields.empty()) {
        ADD_FAILURE() << name.toStdString() << " expects nothing";
    }
    return c;
}

double dateValueOf(const QString& text) {
    const QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(dateTime.isValid()) << "not a date text: " << text.toStdString();
    return core::time::toDateValue(dateTime);
}

double nowValue() {
    return core::time::toDateValue(QDateTime::currentDateTime());
}

}  // namespace quorvane::testing
