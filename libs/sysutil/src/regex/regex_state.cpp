#define PCRE2_CODE_UNIT_WIDTH 8
#include "regex_state.h"

#include <pcre2.h>

#include "common/export.h"
#include "common/gbk.h"
#include "common/result_slot.h"

namespace sysutil {

struct RegexState::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    ~Compiled() {
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

RegexState::RegexState() = default;
RegexState::~RegexState() = default;

bool RegexState::create(std::string_view patternGbk, bool ignoreCase, bool multiline, bool global) {
    compiled_.reset();
    matches_.clear();
    subject_.clear();
    ready_ = false;
    global_ = global;

    std::string pattern = gbkToUtf8(patternGbk);
    // ECMAScript behaviour: "$" only at the very end unless multiline; empty
    // classes allowed; a back-reference to an unset group matches the empty text;
    // \u and \x escapes as in ECMAScript.
    uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS |
                       PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALT_BSUX;
    if (ignoreCase) {
        options |= PCRE2_CASELESS;
    }
    if (multiline) {
        options |= PCRE2_MULTILINE;
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context) {
        return false;
    }
    // Only a line feed ends a line, for "." as well as for "^" and "$".
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                     &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    ready_ = true;
    if (!code) {
        // A rejected pattern: the state is ready but matches nothing.
        return true;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    compiled_ = std::make_unique<Compiled>();
    compiled_->code = code;
    compiled_->matchData = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!compiled_->matchData) {
        compiled_.reset();
    }
    return true;
}

int RegexState::search(std::string_view subjectGbk) {
    matches_.clear();
    subject_.clear();
    if (!ready_ || !compiled_) {
        return 0;
    }
    subject_ = gbkToUtf8(subjectGbk);
    auto* subject = reinterpret_cast<PCRE2_SPTR>(subject_.data());
    const size_t length = subject_.size();
    size_t start = 0;
    while (start <= length) {
        int rc = pcre2_match(compiled_->code, subject, length, start, PCRE2_NO_UTF_CHECK,
                             compiled_->matchData, nullptr);
        if (rc < 0) {
            break;
        }
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->matchData);
        uint32_t pairs = pcre2_get_ovector_count(compiled_->matchData);
        std::vector<Span> spans;
        spans.reserve(pairs);
        for (uint32_t i = 0; i < pairs; ++i) {
            bool set = i < static_cast<uint32_t>(rc) && ovector[2 * i] != PCRE2_UNSET;
            spans.push_back(set ? Span{ovector[2 * i], ovector[2 * i + 1], true} : Span{0, 0, false});
        }
        matches_.push_back(std::move(spans));
        if (!global_) {
            break;
        }
        size_t matchEnd = ovector[1];
        if (matchEnd == ovector[0]) {
            // An empty match: continue one character further on, as ECMAScript does.
            if (matchEnd >= length) {
                break;
            }
            ++matchEnd;
            while (matchEnd < length && (static_cast<unsigned char>(subject_[matchEnd]) & 0xC0) == 0x80) {
                ++matchEnd;
            }
        }
        start = matchEnd;
    }
    return count();
}

std::string RegexState::spanText(const Span& span) const {
    if (!span.set || span.end < span.begin) {
        return {};
    }
    return utf8ToGbk(std::string_view(subject_).substr(span.begin, span.end - span.begin));
}

std::string RegexState::matchText(int match) const {
    if (match < 1 || match > count()) {
        return {};
    }
    return spanText(matches_[static_cast<size_t>(match - 1)][0]);
}

std::string RegexState::groupText(int match, int group) const {
    if (match < 1 || match > count() || group < 1) {
        return {};
    }
    const auto& spans = matches_[static_cast<size_t>(match - 1)];
    if (static_cast<size_t>(group) >= spans.size()) {
        return {};
    }
    return spanText(spans[static_cast<size_t>(group)]);
}

RegexState& sharedRegex() {
    static RegexState state;
    return state;
}

}  // namespace sysutil

namespace {
sysutil::ResultSlot regularTextSlot;
sysutil::ResultSlot regularSubTextSlot;
}  // namespace

SYSUTIL_EXPORT int QUORVANE_CALL Regular_create(const char* pattern, int ignoreCase, int multiline,
                                                int global) {
    return sysutil::sharedRegex().create(sysutil::argText(pattern), ignoreCase != 0, multiline != 0,
                                         global != 0)
               ? 1
               : 0;
}

SYSUTIL_EXPORT int QUORVANE_CALL regular_search(const char* subject) {
    return sysutil::sharedRegex().search(sysutil::argText(subject));
}

SYSUTIL_EXPORT int QUORVANE_CALL regular_number(void) {
    return sysutil::sharedRegex().count();
}

SYSUTIL_EXPORT const char* QUORVANE_CALL regular_text(int match) {
    return regularTextSlot.store(sysutil::sharedRegex().matchText(match));
}

SYSUTIL_EXPORT const char* QUORVANE_CALL regular_subText(int match, int group) {
    return regularSubTextSlot.store(sysutil::sharedRegex().groupText(match, group));
}
