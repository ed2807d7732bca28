/*
 * Reads and rewrites an INI file as raw GBK lines. readLines splits the file, sectionName and
 * keyValue classify each line, and read and write scan for the first section and key whose GBK
 * bytes match without regard to ASCII case. Each call rereads the file, so nothing is cached and
 * outside edits are seen at once. write rebuilds the whole line list and replaces the file through
 * QSaveFile.
 */
#include "core/config/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include "core/text/gbk_text.h"

namespace quorvane::core::config {
namespace {

QList<QByteArray> readLines(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty list, so read returns the default and write
    // starts a new file.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // A file that ends in a line break would otherwise yield one extra empty line, which would be
    // written back on every save.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The name of a "[section]" line, or a null array when the line is no header.
QByteArray sectionName(const QByteArray& line) {
    QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[')) {
        // The name ends at the first "]", so "[ Main ] ; note" gives Main.
        qsizetype close = t.indexOf(']');
        if (close > 0) {
            return t.mid(1, close - 1).trimmed();
        }
    }
    return {};
}

// Splits "key=value" into its trimmed parts; false for lines without "=".
bool keyValue(const QByteArray& line, QByteArray& key, QByteArray& value) {
    QByteArray t = line.trimmed();
    // A ";" comment is never a key, even when it holds "=". The test eq <= 0 also rejects lines
    // that start with "=".
    if (t.startsWith(';')) {
        return false;
    }
    qsizetype eq = t.indexOf('=');
    if (eq <= 0) {
        return false;
    }
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QByteArray& a, const QString& b) {
    // Names are compared as GBK bytes, so only ASCII letters match across case.
    return a.compare(core::text::toGbk(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IniFile::exists() const {
    return QFileInfo(path_).isFile();
}

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const {
    bool inSection = false;
    for (const QByteArray& line : readLines(path_)) {
        QByteArray name = sectionName(line);
        if (!name.isNull()) {
            // Each header resets the flag, so a section name that appears twice is searched in
            // both places, and the first match wins.
            inSection = sameName(name, section);
            continue;
        }
        QByteArray k;
        QByteArray v;
        if (inSection && keyValue(line, k, v) && sameName(k, key)) {
            // A value enclosed in matching quotes is read without them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                v = v.mid(1, v.size() - 2);
            }
            return core::text::fromGbk(v);
        }
    }
    return defaultValue;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    QList<QByteArray> lines = readLines(path_);
    // The value is written unquoted. read trims it, so spaces around it do not survive a round
    // trip.
    const QByteArray entry = core::text::toGbk(key) + '=' + core::text::toGbk(value);

    qsizetype sectionLine = -1;
    qsizetype insertAt = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        QByteArray name = sectionName(lines[i]);
        if (!name.isNull()) {
            if (sectionLine >= 0) {
                // Only the first matching section is edited; keys in a repeated section later in
                // the file are not seen.
                break;  // the next section begins: the key is missing
            }
            if (sameName(name, section)) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0) {
            continue;
        }
        QByteArray k;
        QByteArray v;
        if (keyValue(lines[i], k, v)) {
            if (sameName(k, key)) {
                lines[i] = entry;
                done = true;
            } else {
                // insertAt follows the last key line of the section, so a new key goes after its
                // keys but before any comment or blank lines that trail them.
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionLine < 0) {
            lines.append('[' + core::text::toGbk(section) + ']');
            lines.append(entry);
        } else {
            lines.insert(insertAt, entry);
        }
    }

    // QSaveFile writes a temporary file and replaces the old one only at commit, so a failed write
    // leaves the file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The file holds enciphered credentials: only its owner may read it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QByteArray& line : lines) {
        file.write(line);
        file.write("\r\n");
    }
    return file.commit();
}

}  // namespace quorvane::core::config
