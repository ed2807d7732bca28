// The table of fixture cases: each trade page of tests/data/spot read through
// the library's C interface and through quorvane-admin spot.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "core/text/gbk_text.h"
#include "spot/spot.h"
#include "spot_case.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// Each name is the base name of a NAME.expected file under spot; the form used is the one that
// file states, not the name's suffix.
const char* const kCases[] = {
    "tb_copied_online.form0",
    "tb_copied_online.form2",
    "tb_copied_mobile.form0",
    "tb_copied_realname.form0",
    "tb_copied_offline.form0",
    "tb_trade_page.form1",
    "tb_items_edge.form1",
    "tb_no_misc_info.form1",
    "pp_copied.form0",
    "pp_copied.form1",
    "pp_copied_two_numbers.form0",
    "empty.form0",
    "empty.form1",
};

// Seconds of slack around "now" for a date-time value.
constexpr double kSecond = 1.0 / 86400.0;

// Exactly one pointer is set in each entry below: formText for text exports that take the form,
// pageText for those that take only the page, and formDate for the two date exports.
struct Export {
    const char* name;
    const char* (*formText)(int, const char*);
    const char* (*pageText)(const char*);
    double (*formDate)(int, const char*);
};

const Export kExports[] = {
    {"s_TBuser", s_TBuser, nullptr, nullptr},       {"s_TBorder", s_TBorder, nullptr, nullptr},
    {"s_TBaddress", s_TBaddress, nullptr, nullptr}, {"s_TBdate", nullptr, nullptr, s_TBdate},
    {"s_TBnotes", s_TBnotes, nullptr, nullptr},     {"s_TBproduct", nullptr, s_TBproduct, nullptr},
    {"s_TBsize", nullptr, s_TBsize, nullptr},       {"s_TBcolor", nullptr, s_TBcolor, nullptr},
    {"s_TBprice", nullptr, s_TBprice, nullptr},     {"s_TBamount", nullptr, s_TBamount, nullptr},
    {"s_TBcheap", nullptr, s_TBcheap, nullptr},     {"s_TBimages", nullptr, s_TBimages, nullptr},
    {"s_PPuser", s_PPuser, nullptr, nullptr},       {"s_PPorder", s_PPorder, nullptr, nullptr},
    {"s_PPaddress", s_PPaddress, nullptr, nullptr}, {"s_PPdate", nullptr, nullptr, s_PPdate},
};

// Linear search by exact name; an unknown name gives null, which the test turns into a fatal
// assertion.
const Export* exportNamed(const QString& name) {
    for (const Export& e : kExports) {
        if (name == QLatin1String(e.name)) {
            return &e;
        }
    }
    return nullptr;
}

// kSecond is 1/86400 of a value unit, so the bounds are counted in seconds: <now> must fall
// between two seconds before the first reading and one second after the last, and any other
// expectation must equal the parsed date to within a thousandth of a second.
void expectDate(double value, const QString& expected, double before, double after, const QString& context) {
    if (expected == kNow) {
        // The library's "now" is whole seconds of the coarse system clock,
        // which may still show the second before the test's own reading.
        EXPECT_GE(value, before - 2 * kSecond) << context.toStdString();
        EXPECT_LE(value, after + kSecond) << context.toStdString();
    } else {
        EXPECT_NEAR(value, dateValueOf(expected), 0.001 * kSecond) << context.toStdString();
    }
}

class SpotCases : public ::testing::TestWithParam<const char*> {};

// Calls each export named in the case on the page's GBK bytes and compares its result with the
// expected value; each date export call is bracketed by two clock readings for <now>.
TEST_P(SpotCases, ExportsReadTheExpectedFields) {
    const SpotCase c = readSpotCase(QString::fromLatin1(GetParam()));
    const std::string page = c.page.toStdString();
    for (const auto& [name, value] : c.fields) {
        const Export* e = exportNamed(name);
        ASSERT_NE(e, nullptr) << "no export " << name.toStdString();
        const QString context = name + QLatin1String(" of ") + QString::fromLatin1(GetParam());
        if (e->formDate) {
            const double before = nowValue();
            const double date = e->formDate(c.form, page.c_str());
            expectDate(date, value, before, nowValue(), context);
            continue;
        }
        // A null result stops the case; otherwise the expectation is unescaped before it is
        // encoded, and a failure message decodes the result bytes back for reading.
        const char* result = e->formText ? e->formText(c.form, page.c_str()) : e->pageText(page.c_str());
        ASSERT_NE(result, nullptr) << context.toStdString();
        // Byte for byte the GBK form of the expected text.
        EXPECT_EQ(std::string(result), core::text::toGbk(unescaped(value)).toStdString())
            << context.toStdString() << " reads \"" << core::text::fromGbkResult(result).toStdString()
            << "\"";
    }
}

// Runs quorvane-admin spot with the case's form and page file and expects one name: value line per
// field, in case order, then incomplete: no. Values are compared as the file writes them, escapes
// included, because the tool prints the same escapes.
TEST_P(SpotCases, AdminToolPrintsTheSameFields) {
    const SpotCase c = readSpotCase(QString::fromLatin1(GetParam()));
    QProcess admin;
    // The clock is read before the start and after the finish, so a printed <now> is judged
    // against the whole run.
    const double before = nowValue();
    admin.start(binDir() + QStringLiteral("/quorvane-admin"),
                {QStringLiteral("spot"), QStringLiteral("--form"), QString::number(c.form), c.pageFile});
    ASSERT_TRUE(admin.waitForFinished(30000));
    const double after = nowValue();
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    QStringList lines = QString::fromUtf8(admin.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Splitting after the final line break leaves one empty string at the end; removing it leaves
    // the report line last.
    ASSERT_EQ(lines.takeLast(), QString()) << "the output ends with a line break";
    // The ordinary pages are read in full.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), QStringLiteral("incomplete: no"));
    // Every export that applies to the form, in the order of the case file.
    ASSERT_EQ(static_cast<size_t>(lines.size()), c.fields.size()) << lines.join('\n').toStdString();
    for (size_t i = 0; i < c.fields.size(); ++i) {
        const auto& [name, value] = c.fields[i];
        const QString& line = lines[static_cast<qsizetype>(i)];
        const QString prefix = name + QLatin1String(": ");
        ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
        const QString printed = line.mid(prefix.size());
        if (value == kNow) {
            expectDate(dateValueOf(printed), value, before, after, line);
        } else {
            EXPECT_EQ(printed, value);
        }
    }
}

// Test parameter names may hold only letters, digits and underscores, so dots become underscores:
// pp_copied.form0 becomes pp_copied_form0.
std::string caseTestName(const ::testing::TestParamInfo<const char*>& param) {
    std::string name = param.param;
    for (char& ch : name) {
        if (ch == '.') {
            ch = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, SpotCases, ::testing::ValuesIn(kCases), caseTestName);

// Writes the changed page to a temporary directory, runs the tool with form 1, and expects twelve
// export lines plus a report that names s_TBcheap as incomplete.
TEST(SpotAdmin, SaysWhichExportsStoppedAtTheirBudget) {
    // The trade page whose first discount cell holds a megabyte of digits that
    // the discount pattern tries every way without a match.
    QFile file(dataFile(QStringLiteral("spot/tb_trade_page.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray page = file.readAll();
    const QByteArray cell = "<td class=\"discount\">";
    const qsizetype open = page.indexOf(cell);
    ASSERT_GE(open, 0);
    // The block goes right after the opening tag, ahead of the cell's original content, which
    // stays in place.
    page.insert(open + cell.size(), "<ul><li>" + QByteArray(1024 * 1024, '5') + "xy</li></ul>");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hostile.html"));
    QFile hostile(path);
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
    hostile.write(page);
    hostile.close();

    QProcess admin;
    admin.start(binDir() + QStringLiteral("/quorvane-admin"),
                {QStringLiteral("spot"), QStringLiteral("--form"), QStringLiteral("1"), path});
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    // trimmed drops the closing line break, so no empty string follows the report line here.
    const QStringList lines =
        QString::fromUtf8(admin.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13) << "twelve exports and the report";
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("incomplete: yes ("))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("s_TBcheap"))) << lines.last().toStdString();
    // The fields around the long cell are still read.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("s_TBuser: "))) << lines.first().toStdString();
}

// Argument errors (a non-numeric form, or a missing page or form value) exit with 2; a page that
// cannot be read exits with 1. In every case the tool prints to standard error only.
TEST(SpotAdmin, RefusesBadArguments) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{QStringLiteral("--form"), QStringLiteral("x"), dataFile(QStringLiteral("spot/empty.txt"))}, 2},
        {{QStringLiteral("--form"), QStringLiteral("0")}, 2},
        {{QStringLiteral("--form")}, 2},
        {{QStringLiteral("--form"), QStringLiteral("0"), QStringLiteral("/nonexistent/page.txt")}, 1},
    };
    for (const Case& c : cases) {
        QProcess admin;
        admin.start(binDir() + QStringLiteral("/quorvane-admin"),
                    QStringList{QStringLiteral("spot")} + c.args);
        ASSERT_TRUE(admin.waitForFinished(30000));
        EXPECT_EQ(admin.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(admin.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(admin.readAllStandardError().isEmpty());
    }
}

}  // namespace
}  // namespace quorvane::testing
