// The checks that a finished description holds everything a driver needs.
#pragma once

#include "front/translation.h"

namespace prn {

void checkCompleteness(Translation& t);

}  // namespace prn
