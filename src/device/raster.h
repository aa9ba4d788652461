// SCAN and PASS: the raster description of graphics printing.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdScan(Translation& t);
void cmdPass(Translation& t);

}  // namespace prn
