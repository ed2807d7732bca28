#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "gbk_fixture.h"
#include "sysutil/sysutil.h"

namespace quorvane::testing {
namespace {

// Sets the shared expression from a UTF-8 pattern and searches a UTF-8 subject
// (both converted to GBK); returns the number of matches.
int searchWith(const char* pattern, const char* subject, int ignoreCase = 1, int multiline = 1,
               int global = 1) {
    EXPECT_EQ(Regular_create(gbk(pattern).c_str(), ignoreCase, multiline, global), 1);
    return regular_search(gbk(subject).c_str());
}

TEST(Regex, CountIsZeroAfterCreateAndAfterASecondCreate) {
    ASSERT_EQ(Regular_create("\\d+", 1, 1, 1), 1);
    EXPECT_EQ(regular_number(), 0);
    EXPECT_EQ(regular_search("1 22 333"), 3);
    EXPECT_EQ(regular_number(), 3);
    ASSERT_EQ(Regular_create("x", 1, 1, 1), 1);
    EXPECT_EQ(regular_number(), 0);
    EXPECT_EQ(result(regular_text(1)), "");
}

TEST(Regex, GlobalCollectsEveryMatchAndNonGlobalTheFirst) {
    const char* text = "单号 123456 与 98765 和 0123 以及 12";
    EXPECT_EQ(searchWith("[1-9][0-9]{4,}", text, 1, 1, 1), 2);
    EXPECT_EQ(result(regular_text(1)), "123456");
    EXPECT_EQ(result(regular_text(2)), "98765");
    EXPECT_EQ(searchWith("[1-9][0-9]{4,}", text, 1, 1, 0), 1);
    EXPECT_EQ(result(regular_text(1)), "123456");
}

TEST(Regex, ChineseLabelWithDigitsOrWithout) {
    EXPECT_EQ(searchWith("订单编号：(\\d*)", "交易\r\n订单编号：20090305123\r\n"), 1);
    EXPECT_EQ(result(regular_subText(1, 1)), "20090305123");
    EXPECT_EQ(searchWith("订单编号：(\\d*)", "订单编号：\r\n"), 1);
    EXPECT_EQ(result(regular_subText(1, 1)), "");
}

TEST(Regex, CaseFollowsTheIgnoreCaseFlag) {
    EXPECT_EQ(searchWith("abc", "xABCx", 1), 1);
    EXPECT_EQ(searchWith("abc", "xABCx", 0), 0);
}

TEST(Regex, MatchesCharactersNotBytes) {
    // A Chinese character is one character for "." and for quantifiers, and
    // results come back as GBK.
    EXPECT_EQ(searchWith("^.{3}$", "中文字"), 1);
    EXPECT_EQ(result(regular_text(1)), gbk("中文字"));
    EXPECT_EQ(searchWith("订.号", "订单号"), 1);
    // "丂" is the GBK bytes 81 40: its trail byte is no "@" of its own.
    EXPECT_EQ(gbk("丂"), "\x81\x40");
    EXPECT_EQ(searchWith("@", "丂"), 0);
}

TEST(Regex, OnlyALineFeedEndsALine) {
    EXPECT_EQ(searchWith("a.b", "a\rb"), 1);
    EXPECT_EQ(searchWith("a.b", "a\nb"), 0);
    EXPECT_EQ(searchWith("^b", "a\nb", 1, 1), 1);
    EXPECT_EQ(searchWith("^b", "a\nb", 1, 0), 0);
    EXPECT_EQ(searchWith("a$", "a\n", 1, 0), 0) << "without multiline, $ is only the very end";
    EXPECT_EQ(searchWith("a$", "a\n", 1, 1), 1);
    EXPECT_EQ(searchWith("^(.*)$", "one\r\ntwo"), 2);
    EXPECT_EQ(result(regular_subText(1, 1)), "one\r");
}

TEST(Regex, GroupsThatDidNotTakePartAreEmpty) {
    EXPECT_EQ(searchWith("(a)|(b)", "b"), 1);
    EXPECT_EQ(result(regular_subText(1, 1)), "");
    EXPECT_EQ(result(regular_subText(1, 2)), "b");
    // A back-reference to such a group matches the empty text, as in ECMAScript.
    EXPECT_EQ(searchWith("(x)?y\\1z", "yz"), 1);
}

TEST(Regex, EcmaScriptSyntax) {
    EXPECT_EQ(
        searchWith("\\<a class=\"score\" href=\"(.*)\\.htm", "<a class=\"score\" href=\"http://r/u-1.htm\">"),
        1);
    EXPECT_EQ(result(regular_subText(1, 1)), "http://r/u-1");
    EXPECT_EQ(searchWith("a(?=b)", "ab ac"), 1);
    EXPECT_EQ(searchWith("(?:ab)+?", "abab"), 2);
    EXPECT_EQ(searchWith("\\u4e2d", "中"), 1);
    EXPECT_EQ(searchWith("[^]", "x"), 1);
}

TEST(Regex, EmptyMatchesAdvanceOneCharacter) {
    EXPECT_EQ(searchWith("\\d*", "ab"), 3);
    EXPECT_EQ(searchWith("a*", "baa"), 3);
    EXPECT_EQ(result(regular_text(2)), "aa");
    EXPECT_EQ(searchWith("x*", "中文"), 3);
}

TEST(Regex, OutOfRangeAndRejectedPatternsReturnNormally) {
    EXPECT_EQ(searchWith("(\\d)", "5"), 1);
    EXPECT_EQ(result(regular_text(0)), "");
    EXPECT_EQ(result(regular_text(2)), "");
    EXPECT_EQ(result(regular_subText(1, 2)), "");
    EXPECT_EQ(result(regular_subText(2, 1)), "");
    EXPECT_EQ(result(regular_subText(1, 0)), "");
    EXPECT_EQ(Regular_create("(unclosed", 1, 1, 1), 1);
    EXPECT_EQ(regular_search("(unclosed"), 0);
    EXPECT_EQ(regular_number(), 0);
    EXPECT_EQ(regular_search(nullptr), 0);
}

TEST(Regex, BytesThatAreNotGbkSurviveTheRoundTrip) {
    // 0x80 and a lead byte without trail are not GBK; matches still return the
    // original bytes.
    const std::string subject = std::string("a") + static_cast<char>(0x80) + "b" + static_cast<char>(0xFF);
    ASSERT_EQ(Regular_create("a.b.", 1, 1, 1), 1);
    EXPECT_EQ(regular_search(subject.c_str()), 1);
    EXPECT_EQ(result(regular_text(1)), subject);
}

// A subject that makes the expression backtrack without end stops at the
// search's budget: the matches found before it are kept and counted, and the
// search says it is incomplete instead of looking like the end of the matches.
TEST(Regex, SearchThatRunsOutOfBudgetKeepsItsMatchesAndSaysSo) {
    struct Case {
        const char* pattern;
        std::string subject;
        int matches;
        int incomplete;
    };
    const std::string hopeless(40, 'a');
    // One picture, then icons without an address on the same line: each "alt="
    // sends the nested ".*" over the rest of the line again.
    std::string longLine = "<img alt=x src=\"1\">";
    while (longLine.size() < 400 * 1024) {
        longLine += "<img alt=y />";
    }
    const Case cases[] = {
        {"(a|aa)+b|c", "c c c " + hopeless, 3, 1},
        {"(a|aa)+b|c", "c c c", 3, 0},
        {"(a+)+$", hopeless + "!", 0, 1},
        // Nested greedy ".*" over one long line without the closing parts.
        {"\\<img.*alt=.*src *= *['\"](.*)[\"'].*\\>", longLine, 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Regular_create(c.pattern, 1, 1, 1), 1);
        EXPECT_EQ(regular_search(c.subject.c_str()), c.matches) << c.pattern;
        EXPECT_EQ(regular_number(), c.matches) << c.pattern;
        EXPECT_EQ(regular_lastIncomplete(), c.incomplete) << c.pattern;
    }
    // The reading exports leave the report; the next create or search resets it.
    ASSERT_EQ(Regular_create("(a|aa)+b|c", 1, 1, 1), 1);
    regular_search(hopeless.c_str());
    ASSERT_EQ(regular_lastIncomplete(), 1);
    regular_text(1);
    regular_subText(1, 1);
    regular_number();
    EXPECT_EQ(regular_lastIncomplete(), 1);
    regular_search("b");
    EXPECT_EQ(regular_lastIncomplete(), 0);
    regular_search(hopeless.c_str());
    ASSERT_EQ(Regular_create("x", 1, 1, 1), 1);
    EXPECT_EQ(regular_lastIncomplete(), 0);
}

}  // namespace
}  // namespace quorvane::testing
