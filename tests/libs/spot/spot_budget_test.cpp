// Hostile trade pages: the whole page on one long line, item sections of
// 112 KB and 668 KB on one line, and cells of about a megabyte that make one
// search find nothing after a very long time. Every export returns within its
// budget; a product-line export whose search stopped at its budget says so
// through spot_lastSearchIncomplete, while the same exports on the ordinary
// page say nothing of the kind and keep their results. (How long they take
// is measured in bench/spot_bench.)
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "spot/spot.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

std::string tradePage() {
    QFile file(dataFile(QStringLiteral("spot/tb_trade_page.html")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

std::string withoutLineBreaks(std::string page) {
    std::string out;
    for (char c : page) {
        if (c != '\r' && c != '\n') {
            out.push_back(c);
        }
    }
    return out;
}

// The trade page on one line, its item rows followed by small pictures without
// an address (icons, as shop templates add them) until the item section holds
// at least sectionBytes. Each icon's "alt=" sends the picture pattern's nested
// ".*" back over the rest of the line once more.
std::string itemSectionOf(size_t sectionBytes) {
    const std::string page = withoutLineBreaks(tradePage());
    const size_t begin = page.find("<tr class=\"order-item\">");
    const size_t end = page.find("<tbody class=\"misc-info\">");
    std::string section = page.substr(begin, end - begin);
    while (section.size() < sectionBytes) {
        section += "<img alt=\"icon\" />";
    }
    return page.substr(0, begin) + section + page.substr(end);
}

// The item rows and icons written on lines of about lineBytes each, until the
// item section holds sectionBytes: every line gives the picture pattern a long
// way back that still ends in a match.
std::string inLines(size_t lineBytes, size_t sectionBytes) {
    const std::string page = withoutLineBreaks(tradePage());
    const size_t begin = page.find("<tr class=\"order-item\">");
    const size_t end = page.find("<tbody class=\"misc-info\">");
    const std::string rows = page.substr(begin, end - begin);
    std::string section;
    while (section.size() < sectionBytes) {
        std::string line = rows;
        while (line.size() < lineBytes) {
            line += "<img alt=\"icon\" />";
        }
        section += line + "\r\n";
    }
    return page.substr(0, begin) + section + page.substr(end);
}

using PageExport = const char* (*)(const char*);

struct NamedExport {
    const char* name;
    PageExport fn;
};

const NamedExport kProductLineExports[] = {
    {"s_TBimages", s_TBimages}, {"s_TBproduct", s_TBproduct}, {"s_TBsize", s_TBsize},
    {"s_TBcolor", s_TBcolor},   {"s_TBprice", s_TBprice},     {"s_TBamount", s_TBamount},
    {"s_TBcheap", s_TBcheap},
};

TEST(SpotBudget, HostilePagesReturnInTimeAndReportWhatTheyCouldNotRead) {
    struct Case {
        const char* name;
        std::string page;
        // Whether some product-line export must say it is incomplete; unset
        // where that depends on the machine's speed (a search that ends just
        // inside or just outside its time).
        std::optional<bool> someIncomplete;
    };
    const Case cases[] = {
        {"ordinary page", tradePage(), false},
        {"whole page on one line", withoutLineBreaks(tradePage()), false},
        {"112 KB item section on one line", itemSectionOf(112 * 1024), true},
        {"668 KB item section on one line", itemSectionOf(668 * 1024), true},
        {"668 KB item section in lines of 16 KB", inLines(16 * 1024, 668 * 1024), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool anyIncomplete = false;
        for (const NamedExport& e : kProductLineExports) {
            e.fn(c.page.c_str());
            const bool incomplete = spot_lastSearchIncomplete() != 0;
            anyIncomplete = anyIncomplete || incomplete;
            if (c.someIncomplete == false) {
                EXPECT_FALSE(incomplete) << e.name;
            }
        }
        for (int form : {0, 1}) {
            s_TBuser(form, c.page.c_str());
            s_TBorder(form, c.page.c_str());
            s_TBaddress(form, c.page.c_str());
            s_TBdate(form, c.page.c_str());
            s_TBnotes(form, c.page.c_str());
            EXPECT_EQ(spot_lastSearchIncomplete(), 0) << "the field exports run no search";
        }
        if (c.someIncomplete) {
            EXPECT_EQ(anyIncomplete, *c.someIncomplete);
        }
    }
}

// The trade page with the first occurrence of `cell` (an opening tag) given
// the content `content` up to its closing tag `end`.
std::string withCell(const std::string& cell, const std::string& end, const std::string& content) {
    std::string page = tradePage();
    const size_t open = page.find(cell);
    const size_t close = page.find(end, open);
    EXPECT_NE(open, std::string::npos);
    EXPECT_NE(close, std::string::npos);
    return page.substr(0, open + cell.size()) + content + page.substr(close);
}

TEST(SpotBudget, ALongCellThatNeverMatchesIsCutAndMarked) {
    // Each cell makes its pattern try every split of a long run of digits at
    // one or many start positions without ever matching: the whole search
    // would take minutes, so it must be cut, and say so.
    const std::string digits(900 * 1024, '7');
    std::string manyItems;
    while (manyItems.size() < 900 * 1024) {
        manyItems += "<li>" + std::string(3000, '8') + "x";
    }
    struct Case {
        const char* name;
        std::string page;
        PageExport fn;
    };
    const Case cases[] = {
        {"discount cell with 900 KB of digits",
         withCell("<td class=\"discount\">", "</td>", "<ul><li>" + digits + "xy</li></ul>"), s_TBcheap},
        {"discount cell with 300 items of 3000 digits",
         withCell("<td class=\"discount\">", "</td>", manyItems + "</li>"), s_TBcheap},
        {"price cell with 900 KB of digits", withCell("<td class=\"price\">", "</td>", digits + "xy"),
         s_TBprice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fn(c.page.c_str());
        EXPECT_EQ(spot_lastSearchIncomplete(), 1);
    }
}

TEST(SpotBudget, EachExportCallResetsTheReport) {
    const std::string hostile = itemSectionOf(668 * 1024);
    bool seen = false;
    for (const NamedExport& e : kProductLineExports) {
        e.fn(hostile.c_str());
        if (spot_lastSearchIncomplete() != 0) {
            seen = true;
            // The next call of any export starts afresh.
            s_TBprice(tradePage().c_str());
            EXPECT_EQ(spot_lastSearchIncomplete(), 0) << e.name;
            e.fn(hostile.c_str());
            ASSERT_EQ(spot_lastSearchIncomplete(), 1) << e.name;
            s_TBorder(1, hostile.c_str());
            EXPECT_EQ(spot_lastSearchIncomplete(), 0) << e.name;
        }
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace quorvane::testing
