#include "front/run.h"

#include "device/blocks.h"
#include "device/completeness.h"
#include "device/raster.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/global_commands.h"
#include "front/observer.h"
#include "image/driver_writer.h"

namespace prn {
namespace {

// In the order of the tests; the words are distinct, so at most one matches.
constexpr CommandEntry kCommandTable[] = {
    {"INIT", cmdInit},
    {"LOAD", cmdLoad},
    {"PRINT", cmdPrint},
    {"FONT", cmdFont},
    {"SCAN", cmdScan},
    {"PASS", cmdPass},
    {"GRAPHICS", cmdGraphics},
    {"HORIZONTAL", cmdHorizontal},
    {"VERTICAL", cmdVertical},
    {"UNDERLINE", cmdUnderline},
    {"ASSIGNMENT", cmdAssignment},
    {"INITIAL", cmdInitial},
};

// One command line, out of the loop below so that the loop over blank and comment lines stays
// as lean as it can be.
[[gnu::noinline]] void dispatchCommand(Translation& t) {
  Reader& reader = t.reader;
  reader.commandName = reader.token();
  CommandHandler handler = findCommand(reader.commandName);
  if (!handler) abortTranslation(reader, {Fault::UnknownCommand, ": Unknown command"});
  if (reader.observer) reader.observer->onCommand(reader);
  handler(t);
}

}  // namespace

std::span<const CommandEntry> commandTable() {
  return kCommandTable;
}

CommandHandler findCommand(std::string_view word) {
  for (const CommandEntry& entry : kCommandTable)
    if (entry.word == word) return entry.handler;
  return nullptr;
}

void readCommands(Translation& t) {
  Reader& reader = t.reader;
  reader.startAtLineEnd();
  while (!reader.atEmpty()) {
    if (reader.token()[0] == ';')
      reader.skipLine();
    else if (reader.atEndOfLine())
      reader.readToken();
    else
      dispatchCommand(t);
  }
}

void translateDescription(Translation& t) {
  readCommands(t);
  checkCompleteness(t);
}

std::string writeTranslatedDriver(const Translation& t) {
  try {
    return writeDriver(t.image);
  } catch (Diagnostic& diagnostic) {
    diagnostic.nameCommand(t.reader.commandName);
    throw;
  }
}

std::string translateBytes(std::string_view description) {
  MemoryInput input(description);
  DosTextStream stream(input);
  Translation t(stream, "");
  initDriverImage(t.image);
  translateDescription(t);
  return writeTranslatedDriver(t);
}

}  // namespace prn
