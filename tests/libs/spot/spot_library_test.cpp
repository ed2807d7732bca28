// spot.so loaded on its own by a plain C program (spot_probe), with sysutil.so
// beside it, without it, and with a sysutil whose expression engine is missing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/text/gbk_text.h"
#include "spot_case.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

struct ProbeResult {
    int exitCode = -1;
    QString output;  // decoded from GBK
};

ProbeResult probe(const QString& library, const char* exportName, int form, const QString& page) {
    QProcess process;
    process.start(QStringLiteral(QUORVANE_SPOT_PROBE),
                  {library, QString::fromLatin1(exportName), QString::number(form), page});
    EXPECT_TRUE(process.waitForFinished(30000));
    ProbeResult r;
    r.exitCode = process.exitCode();
    r.output = core::text::fromGbk(process.readAllStandardOutput());
    EXPECT_EQ(r.exitCode, 0) << exportName << ": " << process.readAllStandardError().toStdString();
    return r;
}

QString page(const char* name) {
    return dataFile(QStringLiteral("spot/") + QLatin1String(name));
}

// The value a case file expects of one export.
QString expected(const char* caseName, const char* exportName) {
    for (const auto& [name, value] : readSpotCase(QString::fromLatin1(caseName)).fields) {
        if (name == QLatin1String(exportName)) {
            return unescaped(value);
        }
    }
    ADD_FAILURE() << caseName << " has no " << exportName;
    return {};
}

// A folder holding a copy of spot.so and, when given, a file as its sysutil.so.
QString folderWithSpot(QTemporaryDir& dir, const QString& sysutil) {
    EXPECT_TRUE(dir.isValid());
    const QString spot = dir.filePath(QStringLiteral("spot.so"));
    EXPECT_TRUE(QFile::copy(binDir() + QStringLiteral("/spot.so"), spot));
    if (!sysutil.isEmpty()) {
        EXPECT_TRUE(QFile::copy(sysutil, dir.filePath(QStringLiteral("sysutil.so"))));
    }
    return spot;
}

TEST(SpotLibrary, LoadedByAnotherProgramItFindsSysutilBesideIt) {
    const QString spot = binDir() + QStringLiteral("/spot.so");
    EXPECT_EQ(probe(spot, "s_TBproduct", 0, page("tb_trade_page.html")).output,
              expected("tb_trade_page.form1", "s_TBproduct"));
    EXPECT_EQ(probe(spot, "s_TBcheap", 0, page("tb_trade_page.html")).output,
              expected("tb_trade_page.form1", "s_TBcheap"));
    EXPECT_EQ(probe(spot, "s_PPuser", 0, page("pp_copied.txt")).output, QStringLiteral("12345678"));
    // Printed with 8 decimals: about a millisecond.
    EXPECT_NEAR(probe(spot, "s_TBdate", 1, page("tb_trade_page.html")).output.toDouble(),
                dateValueOf(QStringLiteral("2010-05-01 08:30:00")), 1e-7);
}

// Without a usable sysutil the exports that need a regular expression give the
// empty text; the others work as ever.
TEST(SpotLibrary, WithoutSysutilOrItsEngineTheRegexFieldsAreEmpty) {
    const QString withoutEngine = QStringLiteral(QUORVANE_SYSUTIL_WITHOUT_ENGINE);
    for (const QString& sysutil : {QString(), withoutEngine}) {
        SCOPED_TRACE(sysutil.isEmpty() ? "no sysutil.so" : "no expression engine");
        QTemporaryDir dir;
        const QString spot = folderWithSpot(dir, sysutil);
        for (const char* name :
             {"s_TBproduct", "s_TBsize", "s_TBcolor", "s_TBprice", "s_TBamount", "s_TBcheap", "s_TBimages"}) {
            EXPECT_EQ(probe(spot, name, 1, page("tb_trade_page.html")).output, QString()) << name;
        }
        EXPECT_EQ(probe(spot, "s_PPuser", 0, page("pp_copied.txt")).output, QString());
        EXPECT_EQ(probe(spot, "s_TBorder", 1, page("tb_trade_page.html")).output,
                  QStringLiteral("123456789012"));
        EXPECT_EQ(probe(spot, "s_PPorder", 0, page("pp_copied.txt")).output,
                  QStringLiteral("12345678-20100501-1234567890"));
    }
}

}  // namespace
}  // namespace quorvane::testing
