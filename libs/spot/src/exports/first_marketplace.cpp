// Fields of a first-marketplace trade page: buyer, order number, delivery block,
// payment time and notes, from the copied text (form 0) or the HTML (form 1).
#include <string>
#include <string_view>

#include "common/export.h"
#include "common/incomplete_search.h"
#include "common/result_slot.h"
#include "date/date_value.h"
#include "markers.h"
#include "text/page_text.h"

namespace spot {
namespace {

constexpr int kTextForm = 0;
constexpr int kHtmlForm = 1;

ResultSlot userSlot;
ResultSlot orderSlot;
ResultSlot addressSlot;
ResultSlot notesSlot;

std::string_view userFromText(std::string_view page) {
    if (contains(page, tb::kWangwangOnline) || contains(page, tb::kWangwangOffline)) {
        return trim(between(page, tb::kNickname, tb::kWangwang));
    }
    if (contains(page, tb::kMobileOnline)) {
        return trim(afterUpToFirst(page, tb::kNickname, tb::kMobileOnline));
    }
    return trim(afterUpToFirst(page, tb::kNickname, tb::kRealName));
}

std::string_view addressFromText(std::string_view page) {
    // The address line ends 2 bytes (its line break) before the next label.
    const std::size_t label = find(page, tb::kAddress);
    const std::size_t next = find(page, tb::kShipping);
    if (label == npos || next == npos || next < 2) {
        return {};
    }
    return trim(cut(page, label + tb::kAddress.size(), next - 2));
}

// The content of the table cell after a header: from after the first ">" that
// lies 2 bytes or more past the end of the header (the cell's opening tag, after
// a line break that may stand between) up to the first "</td>" after the header.
std::string_view cellAfter(std::string_view page, std::string_view header, Case mode) {
    const std::size_t start = find(page, header, 0, mode);
    if (start == npos) {
        return {};
    }
    const std::size_t open = find(page, ">", start + header.size() + 2);
    if (open == npos) {
        return {};
    }
    return cut(page, open + 1, find(page, tb::kCellEnd, start, mode));
}

std::string addressFromHtml(std::string_view page) {
    std::string cell = removeAll(removeAll(cellAfter(page, tb::kAddressHeader, Case::Exact), "\t"), "\r\n");
    // Every tag goes, from a "<" through the next ">". A "<" without a ">" after
    // it is no tag: it stays, and so does the rest of the text.
    std::string text;
    text.reserve(cell.size());
    std::size_t pos = 0;
    while (pos < cell.size()) {
        const std::size_t open = cell.find('<', pos);
        const std::size_t close = open == npos ? npos : cell.find('>', open);
        if (close == npos) {
            text.append(cell, pos);
            break;
        }
        text.append(cell, pos, open - pos);
        pos = close + 1;
    }
    return std::string(trim(text));
}

std::string notes(std::string_view page, int form) {
    std::string_view note;
    std::string_view message;
    if (contains(page, tb::kNote)) {
        if (form == kTextForm) {
            // The note stands on the line after its label: 2 bytes skip the line break.
            const std::size_t label = find(page, tb::kNote);
            const std::size_t start = label + tb::kNote.size() + 2;
            note = trim(cut(page, start, find(page, "\r", start)));
        } else {
            note = trim(between(page, tb::kNoteHtml, "\r", Case::IgnoreAscii));
        }
    }
    const bool hasMessage = contains(page, tb::kMessage);
    if (hasMessage) {
        message = form == kTextForm ? trim(between(page, tb::kMessage, "\r"))
                                    : trim(cellAfter(page, tb::kMessageHeader, Case::IgnoreAscii));
    }
    if (!hasMessage || note.empty()) {
        return std::string(hasMessage ? message : note);
    }
    std::string combined(note);
    combined += tb::kComma;
    combined += message;
    return combined;
}

}  // namespace
}  // namespace spot

SPOT_EXPORT const char* QUORVANE_CALL s_TBuser(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    std::string_view user;
    if (form == spot::kTextForm) {
        user = spot::userFromText(text);
    } else if (form == spot::kHtmlForm) {
        user = spot::trim(spot::between(text, spot::tb::kNicknameSpan, "</span>", spot::Case::IgnoreAscii));
    }
    return spot::userSlot.store(user);
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBorder(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    std::string_view order;
    if (form == spot::kTextForm) {
        order = spot::trim(spot::between(text, spot::tb::kOrderNumber, "\r"));
    } else if (form == spot::kHtmlForm) {
        order = spot::trim(spot::between(text, spot::tb::kOrderNumberSpan, "</span>"));
    }
    return spot::orderSlot.store(order);
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBaddress(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    if (form == spot::kTextForm) {
        return spot::addressSlot.store(spot::addressFromText(text));
    }
    if (form == spot::kHtmlForm) {
        return spot::addressSlot.store(spot::addressFromHtml(text));
    }
    return spot::addressSlot.store({});
}

SPOT_EXPORT double QUORVANE_CALL s_TBdate(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    if (form == spot::kTextForm) {
        return spot::dateValueOrNow(spot::trim(spot::between(text, spot::tb::kPayTime, "\r")));
    }
    if (form == spot::kHtmlForm) {
        return spot::dateValueOrNow(spot::trim(spot::between(text, spot::tb::kPayTimeSpan, "</span>")));
    }
    return spot::currentDateValue();
}

SPOT_EXPORT const char* QUORVANE_CALL s_TBnotes(int form, const char* page) {
    spot::beginExport();
    const std::string text = spot::pageCopy(page);
    if (form != spot::kTextForm && form != spot::kHtmlForm) {
        return spot::notesSlot.store({});
    }
    return spot::notesSlot.store(spot::notes(text, form));
}
