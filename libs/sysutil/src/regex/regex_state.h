// The shared regular-expression matcher: one expression and the matches of its
// latest search. Matching works on characters of the text converted from GBK,
// with ECMAScript semantics (the dot stops only at a line feed, "$" without
// multiline matches only at the very end, unset groups are empty).
//
// Every search has a budget: each match attempt has a match limit, a depth
// limit and a bounded JIT stack, and the whole search a time limit, checked
// before every item of the pattern (a callout) as well as between matches,
// so that a page that makes a pattern backtrack without end (long lines and
// greedy ".*"), even one on which it finds nothing, cannot hold the caller for
// more than a fraction of a second. A search that runs out of budget keeps the
// matches it found and says so: it is incomplete, never silently shorter.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sysutil {

class RegexState {
  public:
    // A compiled pattern with its match budget (defined with the engine).
    struct Compiled;

    RegexState();
    ~RegexState();
    RegexState(const RegexState&) = delete;
    RegexState& operator=(const RegexState&) = delete;

    // Sets a new expression (pattern in GBK) and forgets the previous matches.
    // Returns false when the engine cannot be set up at all. A pattern that the
    // engine rejects leaves a ready state that never matches.
    bool create(std::string_view patternGbk, bool ignoreCase, bool multiline, bool global);
    // The longest time one search may take.
    static constexpr std::chrono::milliseconds kDefaultSearchTime{150};
    // Runs the expression over the subject (GBK); returns the number of matches.
    // The search stops, incomplete, after timeLimit (at most the default).
    int search(std::string_view subjectGbk, std::chrono::milliseconds timeLimit = kDefaultSearchTime);
    // The latest search stopped at its budget: later matches may be missing.
    bool incomplete() const { return incomplete_; }
    int count() const { return matchCount_; }
    // Whole text of match n (from 1), in GBK; empty when out of range.
    std::string matchText(int match) const;
    // Text of group g (from 1) of match n (from 1), in GBK; empty when the group
    // did not take part or either number is out of range.
    std::string groupText(int match, int group) const;

  private:
    struct Span {
        size_t begin;
        size_t end;
        bool set;
    };

    std::string spanText(const Span& span) const;

    // The expression of the latest create: one of the cached compiled
    // patterns, or null for a pattern the engine rejects.
    std::shared_ptr<const Compiled> compiled_;
    // Recently used patterns, most recent first: callers set the same few
    // patterns over and over, and compiling one costs more than a search.
    std::list<std::shared_ptr<const Compiled>> cache_;
    bool ready_ = false;
    bool global_ = false;
    bool incomplete_ = false;
    std::string subject_;  // UTF-8 copy of the latest subject
    // The spans of every match, groupsPerMatch_ of them per match.
    std::vector<Span> spans_;
    size_t groupsPerMatch_ = 0;
    int matchCount_ = 0;
};

// The one matcher of the process, shared by every caller of the library.
RegexState& sharedRegex();

}  // namespace sysutil
