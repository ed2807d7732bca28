// The shared regular expression of the sysutil library, reached at run time:
// spot loads sysutil.so from the folder it lies in itself on first need and
// resolves the five regular-expression exports by name, so that every user in
// the process works on the one loaded instance of sysutil.
#pragma once

#include <string>
#include <string_view>

namespace spot {

// The first group of every match of pattern (GBK) in subject, each trimmed,
// joined with "|" in match order; the empty text when nothing matches.
struct RegexList {
    // False when sysutil or one of its exports is missing, or the expression
    // cannot be set up: nothing can be read then.
    bool ready = false;

    explicit RegexList(const char* pattern);
    std::string collect(std::string_view subject) const;
};

// Runs [1-9][0-9]{4,} over the text and returns the whole match when there is
// exactly one, else the empty text.
std::string singleLongNumber(std::string_view text);

}  // namespace spot
