// The translation run: the dispatch loop over a description, and the driver it gives.
#pragma once

#include <string>
#include <string_view>

#include "front/translation.h"

namespace prn {

// Reads the whole description through the dispatch loop, handing each command line to its
// handler.
void readCommands(Translation& t);

// Reads the whole description through the dispatch loop and runs the completeness checks.
void translateDescription(Translation& t);

// The driver file of a finished translation; the writer's refusals name the last command, as
// every diagnostic of a translation does.
std::string writeTranslatedDriver(const Translation& t);

// A whole translation of description bytes held in memory: the driver file's bytes, or a
// thrown Diagnostic.
std::string translateBytes(std::string_view description);

}  // namespace prn
