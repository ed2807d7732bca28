/*
 * Maps a shop account's stored type code to the texts shown for it: the type box items, listed in
 * code order so an item's index is its code, a clamped box index for any code, and the short text
 * the grids show.
 */
#include "accounts/account_types.h"

namespace quorvane::accounts {

QStringList typeBoxItems() {
    return {QStringLiteral("淘宝网"), QStringLiteral("拍拍网"), QStringLiteral("百度有啊"),
            QStringLiteral("易趣网"), QStringLiteral("其它平台")};
}

int typeBoxIndex(int code) {
    // Example: code 2 gives index 2. Code 7 or -1 gives index 4, the last item.
    return code >= kFirstMarketplace && code <= kOtherPlatform ? code : kOtherPlatform;
}

QString typeShortText(int code) {
    switch (code) {
        case kFirstMarketplace:
            return QStringLiteral("淘宝");
        case kSecondMarketplace:
            return QStringLiteral("拍拍");
        case kBaidu:
            return QStringLiteral("百度");
        case kEachnet:
            return QStringLiteral("易趣");
        default:
            return QStringLiteral("其它");
    }
}

}  // namespace quorvane::accounts
