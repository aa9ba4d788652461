// FONT: ordinary and graphical font definitions.
#pragma once

#include <span>
#include <string_view>

#include "base/operands.h"
#include "front/translation.h"

namespace prn {

// Reads one definition; the font joins the font table only when the definition ends without
// error, so a font being defined is never found by name among the finished ones.
void cmdFont(Translation& t);

// True when `name` may name a graphical font's file: it begins with a Latin letter, so a
// drive letter may open it but a digit, a dot or a backslash may not.
bool isGraphicalFileName(std::string_view name);

// The keywords of a font's sub-lines with what each takes, in the order of the font's table.
std::span<const Keyword> fontKeywords();

}  // namespace prn
