// Product lines of a first-marketplace trade page in HTML: one value per item
// row, each list joined with "|".
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// The values one block gives for its item: by default every match, joined.
using BlockValue = std::string (*)(const std::vector<std::string>& matches);

std::string joinedMatches(const std::vector<std::string>& matches) {
    std::string joined;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0) {
            joined += '|';
        }
        joined += matches[i];
    }
    return joined;
}

// The size of one discount in cents as the cell writes it ("-10.00", "10.00",
// "5元"): whatever stands before the first digit or point is skipped, a minus
// sign among it noted; 0 when no number follows.
long long discountCents(std::string_view text, bool& minus) {
    std::size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])) && text[i] != '.') {
        minus = minus || text[i] == '-';
        ++i;
    }
    std::size_t end = i;
    bool point = false;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    double value = 0;
    if (std::from_chars(text.data() + i, text.data() + end, value).ec != std::errc()) {
        return 0;
    }
    return std::llround(value * 100);
}

// The discount of one item: its cell's only discount as the page writes it,
// or, when the cell lists several (a limited-time discount and a shop coupon
// applied together), one value for all of them, so that the n-th value still
// belongs to the n-th item. Their sum is taken, not the first: the buyer paid
// the price less every discount listed, and the amount due must say so. It is
// written with two decimals and, as the page writes its discounts, with a minus
// sign when one of them has one.
std::string summedDiscount(const std::vector<std::string>& matches) {
    if (matches.size() < 2) {
        return joinedMatches(matches);
    }
    long long cents = 0;
    bool minus = false;
    for (const std::string& match : matches) {
        cents += discountCents(match, minus);
    }
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%s%lld.%02lld", minus ? "-" : "", cents / 100, cents % 100);
    return std::string(text, static_cast<std::size_t>(std::max(0, length)));
}

// The item section split at every occurrence of marker; the piece before the
// first occurrence is dropped. Each block gives its own value and keeps its place
// in the result even when it is empty, so the n-th value stays with the n-th item.
std::string blockList(const char* page, std::string_view marker, const char* pattern,
                      BlockValue blockValue = joinedMatches) {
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
        joined += blockValue(list.values(section.substr(blockBegin, blockEnd - blockBegin)));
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
    return spot::cheapSlot.store(
        spot::blockList(page, spot::tb::kDiscountBlock, spot::tb::kCheapPattern, spot::summedDiscount));
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBimages(const char* page) {
    spot::beginExport();
    return spot::imagesSlot.store(spot::itemList(page, spot::tb::kImagesPattern));
}
