// The carrier suggestions of the built-in table and the tracking-address rules.
#include <QUrl>

#include <gtest/gtest.h>

#include "core/shipping/carrier_defaults.h"
#include "core/shipping/tracking.h"
#include "support/qt_printers.h"

namespace quorvane::core::shipping {
namespace {

// Collects the names of the suggested rows in the order returned, so a whole suggestion list can
// be compared in one check.
QStringList names(const CarrierSuggestions& found) {
    QStringList list;
    for (const DefaultCarrier& carrier : found.rows) {
        list << carrier.name;
    }
    return list;
}

TEST(DefaultCarriers, KeepTheirOrderCodesAndPaths) {
    const QList<DefaultCarrier>& rows = defaultCarriers();
    // The table holds 25 rows in a fixed order. Rows 17 to 23 carry the codes i − 15, that is "2"
    // to "8". Row 4 has a cash-on-delivery id and row 1 has none.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows[0].name, "韵达快运");
    EXPECT_EQ(rows[24].name, "中铁快运");
    for (int i = 17; i <= 23; ++i) {
        EXPECT_EQ(rows[i].code, QString::number(i - 15)) << rows[i].name.toStdString();
    }
    EXPECT_EQ(rows[4].codid, "505");
    EXPECT_EQ(rows[1].codid, "");
    // Every template is plain HTTP; the paths after the host are fixed.
    const std::pair<int, const char*> paths[] = {
        {8, "/online/Tracking_result.aspx?catid=41|133&bill=单号"},
        {12, "/Search/?WCode=单号&WSort=%D4%CB%B5%A5%BA%C5&TK=7"},
        {20, "/custSearch.jsp?bnos=单号&Submit=%B2%E9%D1%AF"},
        {3, "/"},
    };
    // Only the scheme and the tail after the host are checked, so the hosts may be whatever the
    // table holds. The paths are read as UTF-8 because they contain the number mark.
    for (const auto& [row, path] : paths) {
        EXPECT_TRUE(rows[row].trackingTemplate.startsWith("http://")) << row;
        EXPECT_TRUE(rows[row].trackingTemplate.endsWith(QString::fromUtf8(path))) << row;
    }
    // The ports of 申通E物流, 亚风快递 and 中铁快运 are part of their hosts.
    for (int row : {15, 17, 24}) {
        // QUrl::port() is -1 when the address names no port.
        EXPECT_NE(QUrl(rows[row].trackingTemplate).port(), -1) << row;
    }
    EXPECT_EQ(rows[13].trackingTemplate, rows[14].trackingTemplate);
}

TEST(DefaultCarriers, SuggestNamesContainingTheTypedText) {
    // Matches come in table order; the typed text here occurs in five names.
    EXPECT_EQ(names(suggestCarriers("快递")),
              QStringList({"天天快递", "CCES快递", "联邦快递", "亚风快递", "全一快递"}));
    // Passes the case-blind gate but matches no name with its own case.
    const CarrierSuggestions lower = suggestCarriers("cces");
    EXPECT_TRUE(lower.shown);
    EXPECT_TRUE(lower.rows.isEmpty());
    EXPECT_EQ(names(suggestCarriers("CCES")), QStringList{"CCES快递"});
    // "快运|天天" spans two names of the joined list: shown, nothing matches.
    EXPECT_TRUE(suggestCarriers("快运|天天").shown);
    // Text found in no name, and empty text, leave the suggestion list hidden.
    EXPECT_FALSE(suggestCarriers("新物流公司").shown);
    EXPECT_FALSE(suggestCarriers("").shown);
}

TEST(TrackingTemplate, FillsTheFirstMarkWithTheNumber) {
    const QString yunda = "http://www.example.com/go.php?wen=单号";
    // Only the first mark is replaced: a second mark stays. An empty number just removes the mark,
    // and a template with no mark comes back unchanged.
    EXPECT_EQ(fillTemplate(yunda, "1200"), "http://www.example.com/go.php?wen=1200");
    EXPECT_EQ(fillTemplate(yunda, ""), "http://www.example.com/go.php?wen=");
    EXPECT_EQ(fillTemplate("http://a.example/x?a=单号&b=单号", "7"), "http://a.example/x?a=7&b=单号");
    EXPECT_EQ(fillTemplate("http://www.example.com/", "1200"), "http://www.example.com/");
}

TEST(TrackingTemplate, ANumberCannotLeaveItsPlaceInTheAddress) {
    // Whatever is typed stays one encoded value: host, scheme and path are the template's.
    const struct {
        const char* trackingTemplate;
        const char* number;
    } cases[] = {
        {"http://track.example.com/q?n=单号", "1#@evil.example"},
        {"http://track.example.com/单号", "../../admin?x=1"},
        {"http://track.example.com/q?n=单号", "a b\r\nc&d=e"},
    };
    for (const auto& c : cases) {
        // The filled address is parsed again. The host and scheme must stay the template's, and no
        // "#" from the number may start a fragment. For that, the number's "#", "@", "/", spaces
        // and line breaks must be encoded within its value.
        const QUrl url(fillTemplate(c.trackingTemplate, c.number));
        EXPECT_EQ(url.host(), "track.example.com") << c.number;
        EXPECT_EQ(url.scheme(), "http") << c.number;
        EXPECT_TRUE(url.fragment().isEmpty()) << c.number;
    }
    // A mark right after the host: an "@" cannot turn the host into user information.
    const QUrl glued(fillTemplate("http://track.example.com单号", "@evil.example/x"));
    EXPECT_TRUE(glued.userInfo().isEmpty());
    EXPECT_NE(glued.host(), "evil.example");
    // Non-ASCII characters become percent escapes, while ASCII digits stay as typed.
    EXPECT_EQ(fillTemplate("http://t.example/?n=单号", "中1"), "http://t.example/?n=%D6%D01");
}

TEST(TrackingTemplate, SplitsJoinsAndRebuilds) {
    // splitTemplate cuts at every mark, so two marks give three pieces and none gives one.
    // joinTemplate puts a mark between the pieces when its flag is set; otherwise it keeps only
    // the first piece.
    EXPECT_EQ(splitTemplate("http://a/单号/b/单号/c"), QStringList({"http://a/", "/b/", "/c"}));
    EXPECT_EQ(splitTemplate("http://a/"), QStringList{"http://a/"});
    EXPECT_EQ(joinTemplate("http://a/?n=", true, "&x=1"), "http://a/?n=单号&x=1");
    EXPECT_EQ(joinTemplate("http://a/?n=", false, "&x=1"), "http://a/?n=");

    // rebuildTemplate turns the first case-blind occurrence of the number back into the mark, and
    // it undoes fillTemplate's encoding ("1 2"). A number that is not found, or an empty one,
    // leaves the address unchanged.
    EXPECT_EQ(rebuildTemplate("http://a/?n=ab12&m=ab12", "AB12"), "http://a/?n=单号&m=ab12");
    EXPECT_EQ(rebuildTemplate(fillTemplate("http://a/?n=单号", "1 2"), "1 2"), "http://a/?n=单号");
    EXPECT_EQ(rebuildTemplate("http://a/?n=5", "9"), "http://a/?n=5");
    EXPECT_EQ(rebuildTemplate("http://a/?n=5", ""), "http://a/?n=5");
}

TEST(TrackingTemplate, OnlyWebAddressesAreOpened) {
    EXPECT_TRUE(isWebAddress("http://www.example.com/go.php?wen=1"));
    EXPECT_TRUE(isWebAddress(" https://example.com "));
    for (const char* address : {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "ftp://example.com/", "http://", "www.example.com"}) {
        EXPECT_FALSE(isWebAddress(address)) << address;
    }
}

// Addresses saved without a scheme open over http; what is no web address
// (a file, a program, another scheme) never opens.
TEST(TrackingTemplate, TheLinkATrackingAddressOpens) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.example.com/go.php?wen=1", "http://www.example.com/go.php?wen=1"},
        {" https://example.com ", "https://example.com"},
        {"www.example.com/q?no=SF1", "http://www.example.com/q?no=SF1"},
        {"example.com:8080/q", "http://example.com:8080/q"},
        {"", ""},
        {"/usr/bin/xterm", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@example.com", ""},
        {"ftp://example.com/", ""},
    };
    for (const auto& [address, link] : cases) {
        EXPECT_EQ(trackingLink(QString::fromUtf8(address)), QString::fromUtf8(link)) << address;
    }
}

TEST(ShipmentTexts, FreightAndCopyText) {
    // freightCell writes two decimals and the unit suffix, and freightFromCell strips the suffix
    // and writes the plain number: "12.50" back to 12.5, and text with no number to "0". The copy
    // text puts three labelled lines together with CRLF and passes the freight text through
    // unchanged.
    EXPECT_EQ(freightCell("8"), "8.00 元");
    EXPECT_EQ(freightFromCell(freightCell("12.5")), "12.5");
    EXPECT_EQ(freightFromCell("12.5 元"), "12.5");
    EXPECT_EQ(freightFromCell("免运费 元"), "0");
    EXPECT_EQ(shipmentCopyText("韵达快运", "1200", "8 元"),
              "物流公司：韵达快运\r\n物流单号：1200\r\n物流运费：8 元");
}

}  // namespace
}  // namespace quorvane::core::shipping
