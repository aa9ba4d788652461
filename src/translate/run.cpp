#include "translate/run.h"

#include "device/completeness.h"
#include "front/observer.h"
#include "image/driver_writer.h"
#include "translate/commands.h"

namespace prn {
namespace {

// One command line, out of the loop below so that the loop over blank and comment lines stays
// as lean as it can be.
[[gnu::noinline]] void dispatchCommand(Translation& t) {
  Reader& reader = t.reader;
  reader.commandName = reader.token();
  const CommandEntry* command = findCommand(reader.commandName);
  if (!command) abortTranslation(reader, {Fault::UnknownCommand, ": Unknown command"});
  if (reader.observer) reader.observer->onCommand(reader);
  command->handler(t);
}

}  // namespace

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
