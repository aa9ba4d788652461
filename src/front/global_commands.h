// The driver-wide commands INIT, LOAD, PRINT and INITIAL.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdInit(Translation& t);
void cmdLoad(Translation& t);
void cmdPrint(Translation& t);
void cmdInitial(Translation& t);

}  // namespace prn
