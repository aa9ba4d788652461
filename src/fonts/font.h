// FONT: ordinary and graphical font definitions.
#pragma once

#include "front/translation.h"

namespace prn {

// Reads one definition; the font joins the font table only when the definition ends without
// error, so a font being defined is never found by name among the finished ones.
void cmdFont(Translation& t);

// True when `word` is one of the keywords of a font's sub-lines.
bool isFontKeyword(std::string_view word);

}  // namespace prn
