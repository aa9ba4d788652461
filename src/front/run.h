// The program's run: banner, mode, and the translation's dispatch loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "front/translation.h"

namespace prn {

struct CommandEntry {
  std::string_view word;
  CommandHandler handler;
};

// The handler of a command word, compared whole and case-sensitively; null for no command.
CommandHandler findCommand(std::string_view word);

// Reads the whole description through the dispatch loop, command by command.
void dispatchCommands(Translation& t);

// Reads the whole description through the dispatch loop and runs the completeness checks.
void translateDescription(Translation& t);

// A whole translation of description bytes held in memory: the driver file's bytes, or a
// thrown Diagnostic.
std::string translateBytes(std::string_view description);

// The prncomp program: `args` are the arguments after the program name; everything it prints
// is appended to `out`. Returns the exit status.
int runPrncomp(const std::vector<std::string>& args, std::string& out);

}  // namespace prn
