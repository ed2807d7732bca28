// Talking to the buyer of an order through the messenger of its marketplace,
// and the place of the online module's rating pop-up beside the order list.
#pragma once

#include <QPoint>
#include <QString>

namespace quorvane::core::accounts {

// The messenger address for the buyer of an order.
struct ContactAddress {
    QString address;               // empty: no messenger for this marketplace
    bool copyToClipboard = false;  // the address also goes onto the clipboard
};

// The address for a buyer account on the marketplace of code plat ("0" first
// marketplace, "1" second marketplace, "2" Baidu; nothing for other codes).
// The account is percent-encoded (its UTF-8 bytes; ASCII letters, digits and
// "-_." stay), so no account can add parameters or change the address.
// secondSiteDomain is the second marketplace's site, named in its address.
ContactAddress buyerContactAddress(const QString& plat, const QString& buyerAccount,
                                   const QString& secondSiteDomain);

// Where the selected row of the order list lies, in main-window pixels.
struct SelectedRowPlace {
    int gridWidth = 0;  // the order grid's width
    int rowsTop = 0;    // the top of the grid's rows area, below its header
    int rowTop = 0;     // the row's top in that area (after scrolling)
    int rowHeight = 0;
};

// The rating pop-up's place: 22 pixels left of the grid's right edge, just
// below the selected row (1 pixel, 2 with the skin setting "1").
QPoint ratingPopupPosition(const SelectedRowPlace& place, bool skinSetting);

}  // namespace quorvane::core::accounts
