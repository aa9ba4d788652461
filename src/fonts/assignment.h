// ASSIGNMENT: named sets of eight font slots.
#pragma once

#include "front/translation.h"

namespace prn {

void cmdAssignment(Translation& t);

}  // namespace prn
