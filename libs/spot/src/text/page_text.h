// Byte-wise cutting of GBK page texts: positions and lengths count bytes, so a
// Chinese character counts 2. Every cut stays inside the page: a marker that is
// missing, or an end that lies before its start, gives the empty text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spot {

inline constexpr std::size_t npos = std::string_view::npos;

enum class Case { Exact, IgnoreAscii };

// Position of the first occurrence of marker at or after from, or npos. With
// Case::IgnoreAscii the ASCII letters of the marker match either case.
std::size_t find(std::string_view text, std::string_view marker, std::size_t from = 0,
                 Case mode = Case::Exact);
// Position of the last occurrence of marker, or npos.
std::size_t findLast(std::string_view text, std::string_view marker);
bool contains(std::string_view text, std::string_view marker);

// The bytes [begin, end); empty when either is npos, or end lies before begin or
// past the text.
std::string_view cut(std::string_view text, std::size_t begin, std::size_t end);
// The bytes after the first a, up to the first b at or after the position of a.
std::string_view between(std::string_view text, std::string_view a, std::string_view b,
                         Case mode = Case::Exact);
// The bytes after the first a, up to the first b of the whole text.
std::string_view afterUpToFirst(std::string_view text, std::string_view a, std::string_view b);

// Without leading and trailing spaces (byte 32).
std::string_view trim(std::string_view text);
// Every occurrence of what removed.
std::string removeAll(std::string_view text, std::string_view what);

}  // namespace spot
