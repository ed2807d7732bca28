// The shared regular-expression matcher: one expression and the matches of its
// latest search. Matching works on characters of the text converted from GBK,
// with ECMAScript semantics (the dot stops only at a line feed, "$" without
// multiline matches only at the very end, unset groups are empty).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sysutil {

class RegexState {
  public:
    RegexState();
    ~RegexState();
    RegexState(const RegexState&) = delete;
    RegexState& operator=(const RegexState&) = delete;

    // Sets a new expression (pattern in GBK) and forgets the previous matches.
    // Returns false when the engine cannot be set up at all. A pattern that the
    // engine rejects leaves a ready state that never matches.
    bool create(std::string_view patternGbk, bool ignoreCase, bool multiline, bool global);
    // Runs the expression over the subject (GBK); returns the number of matches.
    int search(std::string_view subjectGbk);
    int count() const { return static_cast<int>(matches_.size()); }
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
    struct Compiled;

    std::string spanText(const Span& span) const;

    std::unique_ptr<Compiled> compiled_;
    bool ready_ = false;
    bool global_ = false;
    std::string subject_;  // UTF-8 copy of the latest subject
    std::vector<std::vector<Span>> matches_;
};

// The one matcher of the process, shared by every caller of the library.
RegexState& sharedRegex();

}  // namespace sysutil
