// The marketplace types of a shop account and their texts.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::accounts {

// The type codes stored in `account`.`type` (and as text in `order`.`plat`).
enum MarketplaceType : int {
    kFirstMarketplace = 0,   // 淘宝
    kSecondMarketplace = 1,  // 拍拍
    kBaidu = 2,
    kEachnet = 3,
    kOtherPlatform = 4,
};

// The items of a type box, in code order: "淘宝网", "拍拍网", "百度有啊",
// "易趣网", "其它平台".
QStringList typeBoxItems();
// The index of the type box item of a code: codes outside 0..4 show as
// "其它平台".
int typeBoxIndex(int code);
// The short text of a code as grids show it: "淘宝", "拍拍", "百度", "易趣",
// and "其它" for 4 and every other value.
QString typeShortText(int code);

}  // namespace quorvane::accounts
