// Product lines of a first-marketplace trade page in HTML: one value per item
// row, each list joined with "|".
#include <chrono>
#include <string>
#include <string_view>

#include "common/export.h"
#include "common/incomplete_search.h"
#include "common/result_slot.h"
#include "markers.h"
#include "regex/sysutil_regex.h"
#include "text/page_text.h"

namespace spot {
namespace {

ResultSlot productSlot;
ResultSlot sizeSlot;
ResultSlot colorSlot;
ResultSlot priceSlot;
ResultSlot amountSlot;
ResultSlot cheapSlot;
ResultSlot imagesSlot;

// The item rows: from the first item row up to the section of the order's other
// details, both searched from the start of the page. Without either marker
// there are no items.
std::string_view itemSection(std::string_view page) {
    return cut(page, find(page, tb::kItemsStart, 0, Case::IgnoreAscii),
               find(page, tb::kItemsEnd, 0, Case::IgnoreAscii));
}

std::string itemList(const char* page, const char* pattern) {
    const std::string text = pageCopy(page);
    const RegexList list(pattern);
    return list.collect(itemSection(text));
}

// The item section split at every occurrence of marker; the piece before the
// first occurrence is dropped. Each block gives its own list and keeps its place
// in the result even when it is empty, so the n-th value stays with the n-th item.
std::string blockList(const char* page, std::string_view marker, const char* pattern) {
    const std::string text = pageCopy(page);
    const std::string_view section = itemSection(text);
    const RegexList list(pattern);
    std::string joined;
    if (!list.ready()) {
        return joined;
    }
    std::size_t start = find(section, marker);
    bool firstBlock = true;
    // Each block is searched on its own within what is left of the export's
    // time, so the time of all of them together is bounded too; past the
    // first block that stops at its budget the rest would no longer line up
    // with the items.
    while (start != npos) {
        if (exportIncomplete() || std::chrono::steady_clock::now() > exportDeadline()) {
            markIncomplete();
            break;
        }
        const std::size_t blockBegin = start + marker.size();
        const std::size_t next = find(section, marker, blockBegin);
        const std::size_t blockEnd = next == npos ? section.size() : next;
        if (!firstBlock) {
            joined += '|';
        }
        firstBlock = false;
        joined += list.collect(section.substr(blockBegin, blockEnd - blockBegin));
        start = next;
    }
    return joined;
}

}  // namespace
}  // namespace spot

SPOT_EXPORT const char* QUORVANE_CALL s_TBproduct(const char* page) {
    spot::beginExport();
    return spot::productSlot.store(spot::itemList(page, spot::tb::kProductPattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBsize(const char* page) {
    spot::beginExport();
    return spot::sizeSlot.store(spot::blockList(page, spot::tb::kPropsBlock, spot::tb::kSizePattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBcolor(const char* page) {
    spot::beginExport();
    return spot::colorSlot.store(spot::blockList(page, spot::tb::kPropsBlock, spot::tb::kColorPattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBprice(const char* page) {
    spot::beginExport();
    return spot::priceSlot.store(spot::itemList(page, spot::tb::kPricePattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBamount(const char* page) {
    spot::beginExport();
    return spot::amountSlot.store(spot::itemList(page, spot::tb::kAmountPattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBcheap(const char* page) {
    spot::beginExport();
    return spot::cheapSlot.store(spot::blockList(page, spot::tb::kDiscountBlock, spot::tb::kCheapPattern));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBimages(const char* page) {
    spot::beginExport();
    return spot::imagesSlot.store(spot::itemList(page, spot::tb::kImagesPattern));
}
