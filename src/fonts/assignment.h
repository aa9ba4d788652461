// ASSIGNMENT: named sets of eight font slots.
#pragma once

#include <span>

#include "base/operands.h"
#include "front/translation.h"

namespace prn {

// A header line with the name, then slot lines "Fk font"; slots no line names keep the font
// that is INITIAL when the command is read.
void cmdAssignment(Translation& t);

// The keywords of the slot lines, F0 to F7, in the order of the slots.
std::span<const Keyword> slotKeywords();

}  // namespace prn
