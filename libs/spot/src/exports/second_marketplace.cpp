// Fields of a second-marketplace trade page, from its copied text (form 0 only).
#include <string>
#include <string_view>

#include "common/export.h"
#include "common/incomplete_search.h"
#include "common/result_slot.h"
#include "date/date_value.h"
#include "markers.h"
#include "regex/sysutil_regex.h"
#include "text/page_text.h"

namespace spot {
namespace {

constexpr int kTextForm = 0;

ResultSlot userSlot;
ResultSlot orderSlot;
ResultSlot addressSlot;

// True when the whole text is a decimal number (an optional sign, digits and at
// most one decimal point) whose value is not zero.
bool isNonZeroNumber(std::string_view text) {
    std::size_t pos = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    bool digits = false;
    bool nonZero = false;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            digits = true;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits && nonZero;
}

std::string user(std::string_view page) {
    // The label stands without its colon: what follows it on the line holds the
    // buyer's account number, with the colon or other text around it.
    const std::string_view line = trim(between(page, pp::kNicknameLabel, "\r\n"));
    if (isNonZeroNumber(line)) {
        return std::string(line);
    }
    return singleLongNumber(line);
}

double paymentTime(std::string_view page) {
    // The time stands between the first and the last payment-time label.
    const std::size_t first = find(page, pp::kPayTime);
    const std::size_t last = findLast(page, pp::kPayTime);
    const std::string_view span =
        first == npos ? std::string_view() : cut(page, first + pp::kPayTime.size(), last);
    return dateValueOrNow(trim(removeAll(span, "\r\n")));
}

}  // namespace
}  // namespace spot

SPOT_EXPORT const char* QUORVANE_CALL s_PPuser(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    return spot::userSlot.store(form == spot::kTextForm ? spot::user(text) : std::string());
}

SPOT_EXPORT const char* QUORVANE_CALL s_PPorder(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    std::string_view order;
    if (form == spot::kTextForm) {
        order = spot::trim(spot::afterUpToFirst(text, spot::pp::kOrderNumber, spot::pp::kNickname));
    }
    return spot::orderSlot.store(order);
}

SPOT_EXPORT const char* QUORVANE_CALL s_PPaddress(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    std::string_view address;
    if (form == spot::kTextForm) {
        address = spot::trim(spot::afterUpToFirst(text, spot::pp::kDelivery, spot::pp::kCopyDelivery));
    }
    return spot::addressSlot.store(address);
}

SPOT_EXPORT double QUORVANE_CALL s_PPdate(int form, const char* page) {
    spot::beginExport();
    if (form != spot::kTextForm) {
        return spot::currentDateValue();
    }
    return spot::paymentTime(spot::pageCopy(page));
}
