// FONT: ordinary and graphical font definitions.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdFont(Translation& t);

}  // namespace prn
