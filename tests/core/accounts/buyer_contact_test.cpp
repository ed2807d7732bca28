// The messenger address of a buyer per marketplace code, with accounts that
// try to add parameters, and the place of the rating pop-up below a row.
#include <gtest/gtest.h>

#include "core/accounts/buyer_contact.h"

namespace quorvane::testing {
namespace {

using core::accounts::buyerContactAddress;

TEST(BuyerContact, EachMarketplaceHasItsMessengerAddress) {
    const QString site = QStringLiteral("www.paipai.com");
    const struct {
        const char* plat;
        QString account;
        QString address;
        bool clipboard;
    } cases[] = {
        {"0", "buyer_1",
         "aliim:sendmsg?uid=cntaobao&touid=cntaobaobuyer_1&siteid=cntaobao&status=1&nick=buyer_1&uid_t=buyer_"
         "1"
         "&status=1&gid=0&suid=&fenliu=1",
         false},
        {"1", "12345", "tencent://message/?uin=12345&Site=www.paipai.com&Menu=yes", true},
        {"2", "a-b.c", "baidu://c2cmsg/?sid=&id=a-b.c&src=youa&clk=bubble&method=ccmsg&iid=&browser=IE",
         false},
        // Chinese accounts travel as their UTF-8 bytes.
        {"1", QStringLiteral("小熊"),
         "tencent://message/?uin=%E5%B0%8F%E7%86%8A&Site=www.paipai.com&Menu=yes", true},
        // An account cannot add parameters, change the scheme or end the address.
        {"2", "x&id=evil#frag",
         "baidu://c2cmsg/?sid=&id=x%26id%3Devil%23frag&src=youa&clk=bubble&method=ccmsg&iid=&browser=IE",
         false},
        {"1", "1 2?Menu=no/~'\"",
         "tencent://message/?uin=1%202%3FMenu%3Dno%2F%7E%27%22&Site=www.paipai.com&Menu=yes", true},
        {" 0 ", "b",
         "aliim:sendmsg?uid=cntaobao&touid=cntaobaob&siteid=cntaobao&status=1&nick=b&uid_t=b&status=1&gid=0&"
         "suid=&"
         "fenliu=1",
         false},
        // Other marketplaces have no messenger.
        {"3", "buyer", "", false},
        {"4", "buyer", "", false},
        {"", "buyer", "", false},
        {"01x", "buyer", "", false},
    };
    for (const auto& c : cases) {
        const core::accounts::ContactAddress contact = buyerContactAddress(c.plat, c.account, site);
        EXPECT_EQ(contact.address, c.address) << c.plat << " " << c.account.toStdString();
        EXPECT_EQ(contact.copyToClipboard, c.clipboard) << c.plat;
    }
}

TEST(BuyerContact, TheRatingPopUpSitsBelowTheRowAtTheGridsRightEdge) {
    core::accounts::SelectedRowPlace place;
    place.gridWidth = 900;
    place.rowsTop = 84;
    place.rowTop = 48;  // the third row of an unscrolled grid
    place.rowHeight = 24;
    EXPECT_EQ(core::accounts::ratingPopupPosition(place, false), QPoint(878, 157));
    EXPECT_EQ(core::accounts::ratingPopupPosition(place, true), QPoint(878, 158));
    // A taller row of a scrolled grid.
    place.rowTop = -10;
    place.rowHeight = 34;
    EXPECT_EQ(core::accounts::ratingPopupPosition(place, false), QPoint(878, 109));
}

}  // namespace
}  // namespace quorvane::testing
