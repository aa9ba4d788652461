// GRAPHICS, HORIZONTAL, VERTICAL and UNDERLINE blocks.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdGraphics(Translation& t);
void cmdHorizontal(Translation& t);
void cmdVertical(Translation& t);
void cmdUnderline(Translation& t);

// True when `word` begins a line of the block of `command` (GRAPHICS to UNDERLINE).
bool isBlockKeyword(std::string_view command, std::string_view word);

}  // namespace prn
