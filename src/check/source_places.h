// Places in a description as an editor shows them: line, column and the line's text, found
// again from offsets in the filtered text (carriage returns dropped, a Ctrl-Z ends it).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/text_input.h"

namespace prn {

// Stands for the end of the text, wherever that turns out to be.
inline constexpr std::uint64_t kTextEnd = std::numeric_limits<std::uint64_t>::max();

struct SourcePlace {
  std::uint64_t line = 1;            // counted from 1
  std::uint64_t column = 1;          // counted from 1 in characters (bytes): a tab counts as one
  std::string text;                  // the whole line, without its line feed
  bool afterBlankOrComment = false;  // the line before is blank or a comment line
  bool atNul = false;                // the character at the place is a NUL
  bool contentAfter = false;         // a character other than NUL, blank or line feed follows it
};

// Reads the filtered text of `input` once and finds the places of `offsets`. An offset at or
// past the end of the text is the end: the last line feed when the text ends with one, so
// the end is shown on the last line rather than on an empty line after it.
std::map<std::uint64_t, SourcePlace> locateOffsets(RawInput& input,
                                                   std::vector<std::uint64_t> offsets);

// True when the line is empty or blank, or its first word begins with ";".
bool isBlankOrCommentLine(std::string_view line);

}  // namespace prn
