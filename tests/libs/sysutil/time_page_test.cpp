// Reading the time service page and deciding whether the clock is set. These
// functions are compiled into the test from the library's sources.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gbk_fixture.h"
#include "lookups/time_page.h"

namespace quorvane::testing {
namespace {

using sysutil::CivilDateTime;

// Builds a GBK page in the service's shape: the label "服务器时间:", a run of document.write pieces,
// the date as the second piece, then the hrs, min and sec assignments.
std::string page(const std::string& date, const std::string& assignments) {
    return gbk(
        ("<html><body>服务器时间:<script>document.write('<span>');document.write('" + date +
         "')</script>\n<script>document.write('</span>');document.write('<b>');document.write('<i>');\n" +
         assignments + "document.write('</i>')</script></body></html>")
            .c_str());
}

// An expected value of nullopt means the page must be rejected.
struct PageCase {
    const char* name;
    std::string pageGbk;
    std::optional<CivilDateTime> expected;
};

class TimePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(TimePage, Reads) {
    const auto parsed = sysutil::parseTimePage(GetParam().pageGbk);
    const auto& expected = GetParam().expected;
    // The presence check is an ASSERT, so a mismatch stops the test before the fields are read.
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(parsed->year, expected->year);
        EXPECT_EQ(parsed->month, expected->month);
        EXPECT_EQ(parsed->day, expected->day);
        EXPECT_EQ(parsed->hour, expected->hour);
        EXPECT_EQ(parsed->minute, expected->minute);
        EXPECT_EQ(parsed->second, expected->second);
    }
}

// "07" with its leading zero must read as 7.
const std::string kClock = "var hrs = 13;var min = 07;var sec = 45;";

// The lambda names each instance after its case's name field, so failures read as, for example,
// Pages/TimePage.Reads/LeapDay.
INSTANTIATE_TEST_SUITE_P(
    Pages, TimePage,
    ::testing::Values(
        PageCase{"ChineseDate", page("2024年5月6日", kClock), CivilDateTime{2024, 5, 6, 13, 7, 45}},
        PageCase{"DashDate", page("2024-05-06", kClock), CivilDateTime{2024, 5, 6, 13, 7, 45}},
        PageCase{"Blanks", page("2024年12月31日 ", "var hrs = 0;\nvar min =  0 ;\nvar sec = 9;"),
                 CivilDateTime{2024, 12, 31, 0, 0, 9}},
        PageCase{"LeapDay", page("2024-2-29", kClock), CivilDateTime{2024, 2, 29, 13, 7, 45}},
        PageCase{"NoLeapDay", page("2023-2-29", kClock), std::nullopt},
        PageCase{"HourOutOfRange", page("2024-5-6", "var hrs = 24;var min = 0;var sec = 0;"), std::nullopt},
        PageCase{"NotANumber", page("2024-5-6", "var hrs = h;var min = 0;var sec = 0;"), std::nullopt},
        PageCase{"NoSeconds", page("2024-5-6", "var hrs = 1;var min = 0;"), std::nullopt},
        PageCase{"NoLabel", gbk("<html>document.write('a');document.write('2024-5-6')</html>"), std::nullopt},
        PageCase{"TooFewPieces", gbk("服务器时间:document.write('x');document.write('2024-5-6')"),
                 std::nullopt},
        // Only the text up to a second label counts.
        PageCase{
            "SecondLabelEndsThePart",
            gbk("服务器时间:document.write('a');document.write('2024-5-6')\n服务器时间:document.write('b');"
                "document.write('c');document.write('d');var hrs = 1;var min = 2;var sec = 3;"),
            std::nullopt},
        PageCase{"Empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST(TimePage, ReadsTheDateForms) {
    // Accepted forms: year, month and day markers; dashes; slashes with blanks around them; and a
    // missing final "日".
    for (const char* text : {"2024年5月6日", "2024-5-06", " 2024 / 05 / 06 ", "2024年05月6"}) {
        SCOPED_TRACE(text);
        const auto dt = sysutil::readDateText(text);
        ASSERT_TRUE(dt.has_value());
        EXPECT_EQ(dt->year, 2024);
        EXPECT_EQ(dt->month, 5);
        EXPECT_EQ(dt->day, 6);
    }
    for (const char* text :
         {"2024年5月6日 星期一", "2024年13月6日", "2024-4-31", "5月6日", "1899-12-31", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(sysutil::readDateText(text).has_value());
    }
}

// Only the date and the hour are compared: 13:07 against 13:47 on the same day leaves the clock
// alone, but 14:07 sets it.
TEST(TimePage, SetsTheClockOnlyWhenTheDateOrHourDiffers) {
    const CivilDateTime local{2024, 5, 6, 13, 7, 45};
    EXPECT_FALSE(sysutil::clockNeedsSetting(local, local));
    EXPECT_FALSE(sysutil::clockNeedsSetting(local, CivilDateTime{2024, 5, 6, 13, 47, 45}))
        << "40 minutes off";
    EXPECT_FALSE(sysutil::clockNeedsSetting(local, CivilDateTime{2024, 5, 6, 13, 0, 0}));
    EXPECT_TRUE(sysutil::clockNeedsSetting(local, CivilDateTime{2024, 5, 6, 14, 7, 45})) << "one hour off";
    EXPECT_TRUE(sysutil::clockNeedsSetting(local, CivilDateTime{2024, 5, 7, 13, 7, 45}));
    EXPECT_TRUE(sysutil::clockNeedsSetting(local, CivilDateTime{2025, 5, 6, 13, 7, 45}));
}

}  // namespace
}  // namespace quorvane::testing
