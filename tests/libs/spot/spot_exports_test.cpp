// The exports on small pages written inline: byte positions, markers and their
// letter case, dates, the second-marketplace buyer number, the result slots, and
// pages cut short anywhere.
#include <QFile>

#include <gtest/gtest.h>

#include <string>

#include "core/text/gbk_text.h"
#include "spot/spot.h"
#include "spot_case.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

// Date values count days, so one second is 1/86400 of a unit; the tests use it as the slack when
// comparing a result with the current time.
constexpr double kSecond = 1.0 / 86400.0;

// Lets each page be written as readable UTF-8 in the source while the export gets the GBK bytes it
// reads; positions in the exports are therefore GBK byte offsets.
std::string gbk(const char* utf8) {
    return core::text::toGbk(QString::fromUtf8(utf8)).toStdString();
}
// Decodes an export's GBK result back to UTF-8 so it compares directly with the expected text of a
// case.
std::string utf8(const char* gbkResult) {
    return core::text::fromGbkResult(gbkResult).toStdString();
}

// One call of an export that takes a form number: the page goes in as GBK, the result comes back
// as UTF-8, and why is printed when the values differ.
struct TextCase {
    const char* (*fn)(int, const char*);
    int form;
    const char* page;  // UTF-8, given to the export as GBK
    const char* expected;
    const char* why;
};

// Each gbk(...) temporary lives until the end of the full expression, so the c_str pointer stays
// valid for the whole export call.
void expectTextCases(const std::initializer_list<TextCase>& cases) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(utf8(c.fn(c.form, gbk(c.page).c_str())), c.expected) << c.why;
    }
}

// Offsets are counted in GBK bytes, where one Chinese character is 2 bytes: in "北京运送方式：" the
// address ends 2 bytes before the next label, which drops "京" and leaves "北".
TEST(SpotExports, PositionsCountGbkBytes) {
    expectTextCases({
        {s_TBorder, 0, "交易\r\n订单编号：123456789012\r\n买家", "123456789012", "up to the carriage return"},
        {s_TBorder, 0, "订单编号：123456789012", "", "no carriage return after the number"},
        {s_TBaddress, 0, "收货地址：北京\r\n运送方式：快递", "北京", "2 bytes before the next label"},
        {s_TBaddress, 0, "收货地址：北京运送方式：", "北", "2 bytes are one Chinese character"},
        {s_TBaddress, 0, "运送方式：\r\n收货地址：北京\r\n", "",
         "the next label is searched from the page start"},
        {s_TBnotes, 0, "备注：\r\n急\r\n", "急", "2 bytes past the label skip its line break"},
        {s_TBnotes, 0, "备注：急迫\r\n", "迫", "a note on the label's line loses 2 bytes"},
        {s_TBnotes, 0, "买家留言：快点\r\n备注：", "快点", "a seller label at the page end holds nothing"},
        {s_TBuser, 0, "手机在线\r\n昵称：abc 真实姓名", "",
         "the first \"手机在线\" lies before the nickname"},
        {s_TBuser, 0, "昵称：abc 旺旺 旺旺离线", "abc", "up to the next \"旺旺\""},
        {s_TBaddress, 1, "<th>收货地址：</th>\r\n<td>\r\n\t北京<br />朝阳区\r\n</td>", "北京朝阳区",
         "the cell after a line break, tags, tabs and line breaks removed"},
        {s_TBaddress, 1, "<th>收货地址：</th><td><b>北京</b>\r\n</td>", "北京",
         "a cell right after the header"},
        {s_TBaddress, 1, "<th>收货地址：</th><td>北京 > 朝阳区</td>", "北京 > 朝阳区",
         "a lone \">\" is text"},
        {s_TBaddress, 1, "<th>收货地址：</th><td>北京<朝阳区</td>", "北京<朝阳区",
         "a \"<\" without \">\" stays"},
        {s_TBaddress, 1, "<th>收货地址：</th>", "", "no cell"},
        {s_TBnotes, 1, "备注：<br /> 急 \r\n<th>买家留言：</th><td></td>", "急，", "an empty message cell"},
    });
}

// Upper-case nickname, note and buyer-message markers are still found, while the same change to
// the order-number span or the address header gives an empty result.
TEST(SpotExports, OnlyTheItemNicknameAndNoteMarkersIgnoreLetterCase) {
    expectTextCases({
        {s_TBuser, 1, "<SPAN CLASS=\"NickName\">abc</SPAN>", "abc", "nickname span"},
        {s_TBnotes, 1, "备注：<BR />急\r\n", "急", "seller note"},
        {s_TBnotes, 1, "<TH>买家留言：</Th>\r\n<TD>快点</TD>", "快点", "buyer-message cell"},
        {s_TBorder, 1, "<SPAN CLASS=\"ORDER-NUM\">1</SPAN>", "", "order number span"},
        {s_TBaddress, 1, "<TH>收货地址：</TH><td>x</td>", "", "address header"},
    });
    // The mixed-case item row still opens the item block, and the "9" after the misc-info marker
    // lies outside it, so the amount is only the "2".
    const std::string items =
        gbk("<TR Class=\"Order-Item\"><td class=\"num\">2</td></tr>\r\n"
            "<TBODY CLASS=\"misc-info\"><td class=\"num\">9</td>");
    EXPECT_EQ(utf8(s_TBamount(items.c_str())), "2");
    // The row marker matches despite its case, but the upper-case props block does not, so no size
    // is found.
    const std::string exactProps = gbk(
        "<tr class=\"order-item\"><DIV CLASS=\"props\"><span>尺码:M</span>\r\n<tbody class=\"misc-info\">");
    EXPECT_EQ(utf8(s_TBsize(exactProps.c_str())), "") << "the block marker is matched as written";
}

// The buyer number is taken only from a single run of digits after the nickname label on a line
// that ends; two runs, a leading zero, zero, a missing line break and form 1 all give the empty
// text.
TEST(SpotExports, SecondMarketplaceBuyerNumber) {
    expectTextCases({
        {s_PPuser, 0, "买家昵称：12345678\r\n", "12345678", "the run of digits after the colon"},
        {s_PPuser, 0, "买家昵称 88888888 \r\n", "88888888", "the text itself is the number"},
        {s_PPuser, 0, "买家昵称：abc123456789xyz\r\n", "123456789", "a run inside the nickname"},
        {s_PPuser, 0, "买家昵称：小王 12345 备用 67890\r\n", "", "two runs"},
        {s_PPuser, 0, "买家昵称：01234\r\n", "", "four digits after a leading zero"},
        {s_PPuser, 0, "买家昵称 0\r\n", "", "zero"},
        {s_PPuser, 0, "买家昵称：12345678", "", "no line break after the label"},
        {s_PPuser, 1, "买家昵称：12345678\r\n", "", "form 1"},
        {s_PPorder, 0, "订单编号：1-2-3 买家昵称：9", "1-2-3", "up to the nickname label"},
        {s_PPaddress, 0, "收货信息：王，1，，深圳，518057[复制收货信息]", "王，1，，深圳，518057", "address"},
        {s_PPaddress, 3, "收货信息：王[复制收货信息]", "", "form 3"},
    });
}

// Each text is tried in both page forms; a text that is not a valid date and time gives the
// current time rather than an error value.
TEST(SpotExports, DateTexts) {
    struct Case {
        const char* text;
        const char* expected;  // "YYYY-MM-DD HH:MM:SS", or null for the current time
    };
    const Case cases[] = {
        {"2010-05-01 08:30:00", "2010-05-01 08:30:00"},
        {"2010-05-01 08:30", "2010-05-01 08:30:00"},
        {"2010-05-01", "2010-05-01 00:00:00"},
        {"2010/5/1 8:30:05", "2010-05-01 08:30:05"},
        {" 2012-02-29 23:59:59 ", "2012-02-29 23:59:59"},
        {"1899-12-30 00:00:00", "1899-12-30 00:00:00"},
        {"1899-12-29 06:00:00", "1899-12-29 06:00:00"},
        {"", nullptr},
        {"2010-13-01", nullptr},
        {"2011-02-29", nullptr},
        {"2010-05-01 24:00:00", nullptr},
        {"2010-05-01 08:60", nullptr},
        {"2010-05-01 08", nullptr},
        {"10-05-01", nullptr},
        {"2010-05-01 08:30:00 下午", nullptr},
        {"明天", nullptr},
    };
    for (const Case& c : cases) {
        for (int form : {0, 1}) {
            // Form 0 is a labelled line ending in a line break; form 1 wraps the text in the
            // pay-time span, whose ASCII bytes are the same in GBK and need no conversion.
            const std::string page = form == 0 ? gbk("付款时间：") + gbk(c.text) + "\r\n"
                                               : "<span class=\"pay-time\">" + gbk(c.text) + "</span>";
            // Taken before the call so a current-time result can be bounded on both sides.
            const double before = nowValue();
            const double value = s_TBdate(form, page.c_str());
            if (c.expected) {
                // Allows one millisecond, far below the one-second resolution of the texts.
                EXPECT_NEAR(value, dateValueOf(QString::fromLatin1(c.expected)), 0.001 * kSecond) << c.text;
            } else {
                // The window is widened by a second on each side so a clock tick during the call
                // does not fail the case.
                EXPECT_GE(value, before - kSecond) << c.text << " gives the current time";
                EXPECT_LE(value, nowValue() + kSecond) << c.text << " gives the current time";
            }
        }
    }
    // -1.25 is 6:00 on 1899-12-29: the whole part -1 picks the day and the .25 is six hours, so
    // the value is not the day plus the fraction, which would give -0.75.
    EXPECT_DOUBLE_EQ(s_TBdate(0, gbk("付款时间：1899-12-29 06:00:00\r\n").c_str()), -1.25)
        << "before the epoch the fraction of the day counts forward";
    // The date and the time sit on separate lines between two payment-time labels and are joined
    // into one value.
    const std::string pp = gbk("付款时间：\r\n2010-05-01\r\n 09:12:30\r\n付款时间：");
    EXPECT_NEAR(s_PPdate(0, pp.c_str()), dateValueOf(QStringLiteral("2010-05-01 09:12:30")), 0.001 * kSecond)
        << "line breaks between the first and the last label are removed";
}

TEST(SpotExports, NullPageIsTheEmptyPage) {
    // A null page behaves like an empty one for forms 0 to 2: every text export returns a non-null
    // empty string.
    for (int form : {0, 1, 2}) {
        for (auto fn : {s_TBuser, s_TBorder, s_TBaddress, s_TBnotes, s_PPuser, s_PPorder, s_PPaddress}) {
            const char* result = fn(form, nullptr);
            ASSERT_NE(result, nullptr);
            EXPECT_STREQ(result, "");
        }
        const double before = nowValue();
        // A date export on a null page gives the current time.
        EXPECT_GE(s_TBdate(form, nullptr), before - kSecond);
        EXPECT_GE(s_PPdate(form, nullptr), before - kSecond);
    }
    // The item-line exports take only the page and follow the same rule.
    for (auto fn : {s_TBproduct, s_TBsize, s_TBcolor, s_TBprice, s_TBamount, s_TBcheap, s_TBimages}) {
        const char* result = fn(nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "");
    }
}

// One discount value per item, whatever its cell lists: a cell with several
// discounts gives their sum, so the values of the later items stay with them.
TEST(SpotExports, EachItemHasOneDiscountValue) {
    // Five items: the third cell lists -10.00 and -5.50, which sum to -15.50, the fourth holds
    // only &nbsp; and gives an empty slot, and the fifth sums 8.00 and 2 across a line break to
    // 10.00.
    const std::string page = gbk(
        "<tr class=\"order-item\"><td class=\"discount\"><ul><li>限时折扣：-10.00元</li></ul></td>\r\n"
        "<tr class=\"order-item\"><td class=\"discount\"><ul><li>店铺优惠：10.00元</li></ul></td>\r\n"
        "<tr class=\"order-item\"><td class=\"discount\"><ul><li>限时折扣：-10.00元</li><li>店铺优惠：-5.50元"
        "</li></ul></td>\r\n"
        "<tr class=\"order-item\"><td class=\"discount\">&nbsp;</td>\r\n"
        "<tr class=\"order-item\"><td class=\"discount\"><ul><li>折扣：8.00元</li>\r\n<li>红包：2元</li></ul>"
        "</td>\r\n"
        "<tbody class=\"misc-info\">");
    // One slot per item, joined by "|", so the empty fourth slot keeps the fifth value in place.
    EXPECT_STREQ(s_TBcheap(page.c_str()), "-10.00|10.00|-15.50||10.00");
}

TEST(SpotExports, EachResultStaysUntilTheNextCallOfTheSameExport) {
    const std::string first = gbk("订单编号：111\r\n昵称：buyer 旺旺在线\r\n");
    const std::string second = gbk("订单编号：222\r\n");
    // Pointers to the results are kept while other exports run, to show that each export owns its
    // own result storage.
    const char* order = s_TBorder(0, first.c_str());
    const char* user = s_TBuser(0, first.c_str());
    // The GBK page here is a temporary destroyed at the end of the statement, so the checked
    // result must not point into the page.
    const char* item = s_TBprice(gbk("<tr class=\"order-item\"><td class=\"price\">1.50</td>\r\n"
                                     "<tbody class=\"misc-info\">")
                                     .c_str());
    // Other exports, and the regular expression shared through sysutil, leave
    // these results alone.
    s_TBaddress(0, first.c_str());
    // This page holds no item block, yet the call must still leave the earlier price result alone.
    s_TBamount(first.c_str());
    s_PPuser(0, gbk("买家昵称：12345678\r\n").c_str());
    EXPECT_STREQ(order, "111");
    EXPECT_STREQ(user, "buyer");
    EXPECT_STREQ(item, "1.50");
    // Only a second call of the same export replaces its result.
    EXPECT_STREQ(s_TBorder(0, second.c_str()), "222");
}

// Every prefix of a fixture page: a page that ends anywhere, inside a label or a
// Chinese character, never makes an export fail, and a field whose closing
// marker is cut off is empty, never a piece of the page.
TEST(SpotExports, PagesCutShortAnywhere) {
    // A fixture page, an export that takes a form, and the form under which that page yields a
    // value.
    struct Field {
        const char* page;
        const char* (*fn)(int, const char*);
        int form;
    };
    const Field fields[] = {
        {"spot/tb_copied_online.txt", s_TBorder, 0}, {"spot/tb_copied_online.txt", s_TBaddress, 0},
        {"spot/tb_copied_online.txt", s_TBuser, 0},  {"spot/tb_items_edge.html", s_TBaddress, 1},
        {"spot/tb_items_edge.html", s_TBnotes, 1},   {"spot/pp_copied.txt", s_PPorder, 0},
        {"spot/pp_copied.txt", s_PPaddress, 0},      {"spot/pp_copied.txt", s_PPuser, 0},
        {"spot/tb_items_edge.html", s_TBuser, 1},    {"spot/tb_copied_mobile.txt", s_TBnotes, 0},
    };
    for (const Field& f : fields) {
        QFile file(dataFile(QString::fromLatin1(f.page)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.page;
        // The fixture bytes are passed as read, with no conversion.
        const std::string page = file.readAll().toStdString();
        const std::string whole = f.fn(f.form, page.c_str());
        // The whole page must give a value, otherwise an empty prefix result would prove nothing.
        ASSERT_FALSE(whole.empty()) << f.page;
        // Lengths run from the empty page up to the full page, so every cut, including one inside
        // a two-byte character, is tried.
        for (size_t length = 0; length <= page.size(); ++length) {
            const std::string prefix = page.substr(0, length);
            const std::string cut = f.fn(f.form, prefix.c_str());
            // A cut page may give nothing or the full value, never a partial one.
            EXPECT_TRUE(cut.empty() || cut == whole)
                << f.page << " cut at " << length << ": " << utf8(cut.c_str());
        }
    }
    // The other exports on every prefix of the item page.
    QFile file(dataFile(QStringLiteral("spot/tb_items_edge.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string page = file.readAll().toStdString();
    // Only the colour export's value is compared; the other item exports just have to return on
    // every prefix.
    const std::string colors = s_TBcolor(page.c_str());
    for (size_t length = 0; length <= page.size(); ++length) {
        const std::string prefix = page.substr(0, length);
        for (auto fn : {s_TBproduct, s_TBsize, s_TBprice, s_TBamount, s_TBcheap, s_TBimages}) {
            fn(prefix.c_str());
        }
        const std::string cut = s_TBcolor(prefix.c_str());
        EXPECT_TRUE(cut.empty() || cut == colors) << "cut at " << length << ": " << utf8(cut.c_str());
        // The date export in form 1 only has to return on a cut page; its value is not checked.
        s_TBdate(1, prefix.c_str());
    }
}

}  // namespace
}  // namespace quorvane::testing
