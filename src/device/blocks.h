// GRAPHICS, HORIZONTAL, VERTICAL and UNDERLINE blocks.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdGraphics(Translation& t);
void cmdHorizontal(Translation& t);
void cmdVertical(Translation& t);
void cmdUnderline(Translation& t);

}  // namespace prn
