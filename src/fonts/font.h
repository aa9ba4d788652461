// FONT: ordinary and graphical font definitions.
#pragma once

#include <string_view>
#include <vector>

#include "front/translation.h"

namespace prn {

// Reads one definition; the font joins the font table only when the definition ends without
// error, so a font being defined is never found by name among the finished ones.
void cmdFont(Translation& t);

// True when `name` may name a graphical font's file: it begins with a Latin letter, so a
// drive letter may open it but a digit, a dot or a backslash may not.
bool isGraphicalFileName(std::string_view name);

// True when `word` is one of the keywords of a font's sub-lines.
bool isFontKeyword(std::string_view word);
// Those keywords, in the order of the font's table.
std::vector<std::string_view> fontKeywords();

}  // namespace prn
