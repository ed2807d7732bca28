// The shared regular expression of the sysutil library, reached at run time:
// spot loads sysutil.so from the folder it lies in itself on first need and
// resolves the regular-expression exports by name, so that every user in
// the process works on the one loaded instance of sysutil.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spot {

// A regex list: constructing one sets sysutil's shared expression to the
// pattern (GBK; ignore-case, multi-line and global on). collect() then searches a
// subject and gives the first group of every match, trimmed, joined with "|" in
// match order, and the empty text when nothing matches. The shared expression
// stays set until anything calls Regular_create again, so a list is used at once.
// A search that stops at its budget gives the values found until then and
// marks the export incomplete.
class RegexList {
  public:
    explicit RegexList(const char* pattern);
    // False when sysutil or one of its six exports is missing, or Regular_create
    // reports 0: every collect() is then the empty text.
    bool ready() const { return ready_; }
    std::string collect(std::string_view subject) const;
    // The same groups, each on its own.
    std::vector<std::string> values(std::string_view subject) const;

  private:
    bool ready_ = false;
};

// Runs [1-9][0-9]{4,} over the text and returns the whole match when there is
// exactly one, else the empty text.
std::string singleLongNumber(std::string_view text);

}  // namespace spot
