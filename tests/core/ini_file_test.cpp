/*
 * Checks IniFile reading with defaults and case-blind names, writing one key at a time in GBK with
 * CRLF endings, keeping lines it does not parse, and leaving the file unreadable to group and
 * others.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/config/ini_file.h"
#include "core/text/gbk_text.h"

namespace quorvane::core::config {
namespace {

// Reads raw bytes, so the checks see the encoding and the line endings as written.
QByteArray contents(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(IniFile, ReadsWithDefaultsAndWritesOneKeyAtATime) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("config.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.read("setup", "skin", "1"), "1");

    ASSERT_TRUE(ini.write("server", "IP", "ABC123"));
    ASSERT_TRUE(ini.write("setup", "skin", QStringLiteral("蓝色.she")));
    ASSERT_TRUE(ini.write("server", "user", "root"));
    // Writing IP again replaces its line in place; the key keeps its place in the file.
    ASSERT_TRUE(ini.write("server", "IP", "DEF456"));

    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.read("server", "IP"), "DEF456");
    EXPECT_EQ(ini.read("SERVER", "ip"), "DEF456") << "names match without regard to case";
    EXPECT_EQ(ini.read("setup", "skin", "1"), QStringLiteral("蓝色.she"));
    EXPECT_EQ(ini.read("setup", "IP", "none"), "none") << "keys belong to their section";
    // Sections appear in the order of their first write, and a new key goes to the end of its
    // section.
    EXPECT_EQ(contents(ini.path()), "[server]\r\nIP=DEF456\r\nuser=root\r\n[setup]\r\nskin=" +
                                        core::text::toGbk(QStringLiteral("蓝色.she")) + "\r\n");
    // Neither group nor others may read the file.
    EXPECT_EQ(QFile::permissions(ini.path()) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(IniFile, KeepsForeignLinesAndToleratesBrokenOnes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\n[setup]\nstyle = 1 \nbroken line\n=novalue\n[other]\nx=\"quoted\"\n");
    f.close();
    IniFile ini(path);
    // The spaces around the value are trimmed, and the quotes around x are removed below.
    EXPECT_EQ(ini.read("setup", "style"), "1");
    EXPECT_EQ(ini.read("other", "x"), "quoted");
    ASSERT_TRUE(ini.write("setup", "aero", "0"));
    // aero goes right after the section's last key line, ahead of the broken lines; everything
    // else is kept, with LF turned into CRLF.
    EXPECT_EQ(contents(path),
              "; comment\r\n[setup]\r\nstyle = 1 \r\naero=0\r\nbroken "
              "line\r\n=novalue\r\n[other]\r\nx=\"quoted\"\r\n");
}

}  // namespace
}  // namespace quorvane::core::config
