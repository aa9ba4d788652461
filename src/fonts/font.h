// FONT: ordinary and graphical font definitions.
#pragma once

#include <span>

#include "base/operands.h"
#include "front/translation.h"

namespace prn {

// Reads one definition; the font joins the font table only when the definition ends without
// error, so a font being defined is never found by name among the finished ones.
void cmdFont(Translation& t);

// The keywords of a font's sub-lines with what each takes, in the order of the font's table.
std::span<const Keyword> fontKeywords();

}  // namespace prn
