// The driver-wide commands INIT, LOAD, PRINT and INITIAL.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdInit(Translation& t);
void cmdLoad(Translation& t);
void cmdPrint(Translation& t);
void cmdInitial(Translation& t);

// What LOAD says when its name cannot be stored (takeStorage).
inline constexpr Message kNoMemoryForLoad{Fault::NoMemory, ": No memory for load"};

}  // namespace prn
