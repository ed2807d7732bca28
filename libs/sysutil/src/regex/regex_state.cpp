#define PCRE2_CODE_UNIT_WIDTH 8
#include "regex_state.h"

#include <pcre2.h>

#include <chrono>

#include "common/export.h"
#include "common/result_slot.h"
#include "gbk/gbk.h"

namespace sysutil {
namespace {

// The budget of one match attempt (one start position). The match limit
// bounds the backtracking of both the JIT and the interpreter: at this value a
// hopeless attempt over a long line gives up after some 12 ms of processor
// time, while an attempt that succeeds by scanning a 2 MB line a few times
// stays far inside it. The depth limit bounds the interpreter's nesting (the
// JIT's is its stack). The engine starts this count afresh at every start
// position, and the JIT does not count the steps of a single repeated
// character, so the time of a whole search is bounded by the callouts below.
constexpr uint32_t kMatchLimit = 10'000'000;
// Where the JIT cannot be used (a system that refuses executable memory), the
// interpreter takes some 15 times longer for the same count: its limit is
// lower by as much.
constexpr uint32_t kInterpreterMatchLimit = 750'000;
constexpr uint32_t kDepthLimit = 100'000;
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;
// The budget of a whole search: a search whose many attempts each stay inside
// their limit still ends after this long, reported as incomplete.
constexpr std::chrono::milliseconds kSearchTime = RegexState::kDefaultSearchTime;
// How many compiled patterns stay cached.
constexpr size_t kCacheSize = 32;

thread_local bool lastSearchIncomplete = false;

// The search under way: the callout ends it when its time is up.
struct SearchClock {
    std::chrono::steady_clock::time_point deadline;
    bool expired = false;
};

// Called before every item of the pattern (PCRE2_AUTO_CALLOUT), so also
// between the steps of a backtracking that the match limit does not count (the
// JIT repeats a single character in a loop of its own): the search ends as
// soon as its time is up.
int budgetCallout(pcre2_callout_block*, void* data) {
    auto* clock = static_cast<SearchClock*>(data);
    if (std::chrono::steady_clock::now() > clock->deadline) {
        clock->expired = true;
        return PCRE2_ERROR_CALLOUT;
    }
    return 0;
}

}  // namespace

struct RegexState::Compiled {
    std::string pattern;  // as given, in GBK
    uint32_t options = 0;
    // Compiled with a callout before every item, which the search's clock
    // answers. Null: the engine rejected the pattern.
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_jit_stack* jitStack = nullptr;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled() {
        pcre2_match_context_free(matchContext);
        pcre2_jit_stack_free(jitStack);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

namespace {

// Compiles a pattern with its match budget. Null when the engine cannot be set
// up at all; a Compiled without code when it rejects the pattern.
std::shared_ptr<RegexState::Compiled> compile(std::string_view patternGbk, uint32_t options) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context) {
        return nullptr;
    }
    // Only a line feed ends a line, for "." as well as for "^" and "$".
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    auto compiled = std::make_shared<RegexState::Compiled>();
    compiled->pattern = std::string(patternGbk);
    compiled->options = options;
    const std::string pattern = gbkToUtf8(patternGbk);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // Every item of the pattern calls out to the search's clock.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options | PCRE2_AUTO_CALLOUT, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (!compiled->code) {
        return compiled;
    }
    const bool jit = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0;
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->matchContext = pcre2_match_context_create(nullptr);
    compiled->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (!compiled->matchData || !compiled->matchContext) {
        return nullptr;
    }
    pcre2_set_match_limit(compiled->matchContext, jit ? kMatchLimit : kInterpreterMatchLimit);
    pcre2_set_depth_limit(compiled->matchContext, kDepthLimit);
    if (compiled->jitStack) {
        pcre2_jit_stack_assign(compiled->matchContext, nullptr, compiled->jitStack);
    }
    return compiled;
}

}  // namespace

RegexState::RegexState() = default;
RegexState::~RegexState() = default;

bool RegexState::create(std::string_view patternGbk, bool ignoreCase, bool multiline, bool global) {
    compiled_.reset();
    spans_.clear();
    matchCount_ = 0;
    subject_.clear();
    ready_ = false;
    incomplete_ = false;
    global_ = global;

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
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if ((*it)->options == options && (*it)->pattern == patternGbk) {
            cache_.splice(cache_.begin(), cache_, it);
            compiled_ = cache_.front();
            break;
        }
    }
    if (!compiled_) {
        std::shared_ptr<Compiled> compiled = compile(patternGbk, options);
        if (!compiled) {
            return false;
        }
        cache_.push_front(compiled);
        if (cache_.size() > kCacheSize) {
            cache_.pop_back();
        }
        compiled_ = std::move(compiled);
    }
    ready_ = true;
    return true;
}

int RegexState::search(std::string_view subjectGbk, std::chrono::milliseconds timeLimit) {
    spans_.clear();
    matchCount_ = 0;
    subject_.clear();
    incomplete_ = false;
    if (!ready_ || !compiled_ || !compiled_->code) {
        return 0;
    }
    const auto limit = timeLimit < kSearchTime ? timeLimit : kSearchTime;
    SearchClock clock{std::chrono::steady_clock::now() + limit};
    const auto& deadline = clock.deadline;
    pcre2_set_callout(compiled_->matchContext, budgetCallout, &clock);
    subject_ = gbkToUtf8(subjectGbk);
    auto* subject = reinterpret_cast<PCRE2_SPTR>(subject_.data());
    const size_t length = subject_.size();
    pcre2_match_data* matchData = compiled_->matchData;
    groupsPerMatch_ = pcre2_get_ovector_count(matchData);
    size_t start = 0;
    while (start <= length) {
        const int rc = pcre2_match(compiled_->code, subject, length, start, PCRE2_NO_UTF_CHECK, matchData,
                                   compiled_->matchContext);
        if (rc == PCRE2_ERROR_NOMATCH) {
            break;
        }
        if (rc < 0) {
            // The time of the search (the callout), the match or depth limit,
            // the JIT stack or memory ran out: what follows is unknown, so the
            // search is incomplete.
            incomplete_ = true;
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
        for (uint32_t i = 0; i < groupsPerMatch_; ++i) {
            const bool set = i < static_cast<uint32_t>(rc) && ovector[2 * i] != PCRE2_UNSET;
            spans_.push_back(set ? Span{ovector[2 * i], ovector[2 * i + 1], true} : Span{0, 0, false});
        }
        ++matchCount_;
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
        if (std::chrono::steady_clock::now() > deadline) {
            incomplete_ = true;
            break;
        }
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
    return spanText(spans_[static_cast<size_t>(match - 1) * groupsPerMatch_]);
}

std::string RegexState::groupText(int match, int group) const {
    if (match < 1 || match > count() || group < 1) {
        return {};
    }
    if (static_cast<size_t>(group) >= groupsPerMatch_) {
        return {};
    }
    return spanText(spans_[static_cast<size_t>(match - 1) * groupsPerMatch_ + static_cast<size_t>(group)]);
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
    sysutil::lastSearchIncomplete = false;
    return sysutil::sharedRegex().create(sysutil::argText(pattern), ignoreCase != 0, multiline != 0,
                                         global != 0)
               ? 1
               : 0;
}

SYSUTIL_EXPORT int QUORVANE_CALL regular_search(const char* subject) {
    sysutil::lastSearchIncomplete = false;
    const int count = sysutil::sharedRegex().search(sysutil::argText(subject));
    sysutil::lastSearchIncomplete = sysutil::sharedRegex().incomplete();
    return count;
}

SYSUTIL_EXPORT int QUORVANE_CALL regular_searchWithin(const char* subject, int milliseconds) {
    sysutil::lastSearchIncomplete = false;
    const int count = sysutil::sharedRegex().search(
        sysutil::argText(subject), std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0));
    sysutil::lastSearchIncomplete = sysutil::sharedRegex().incomplete();
    return count;
}

SYSUTIL_EXPORT int QUORVANE_CALL regular_lastIncomplete(void) {
    return sysutil::lastSearchIncomplete ? 1 : 0;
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
