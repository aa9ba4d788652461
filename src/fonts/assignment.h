// ASSIGNMENT: named sets of eight font slots.
#pragma once

#include "front/translation.h"

namespace prn {

// A header line with the name, then slot lines "Fk font"; slots no line names keep the font
// that is INITIAL when the command is read.
void cmdAssignment(Translation& t);

// True when `word` is a slot keyword, F0 to F7.
bool isSlotKeyword(std::string_view word);

}  // namespace prn
