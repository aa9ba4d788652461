#include "translate/run.h"

#include "device/completeness.h"
#include "front/observer.h"
#include "front/reader.h"
#include "image/driver_writer.h"
#include "translate/commands.h"

namespace prn {
namespace {

// A command line whose word is no command, names another command than the one before it, or
// is watched: what the common case below leaves out, so that it needs no frame of its own.
[[gnu::noinline]] void dispatchNewCommand(Translation& t, const CommandEntry* command) {
  Reader& reader = t.reader;
  reader.commandName = reader.token();
  if (!command) abortTranslation(reader, {Fault::UnknownCommand, ": Unknown command"});
  if (reader.observer) reader.observer->onCommand(reader);
  command->handler(t);
}

// One command line, out of the loop below so that the loop over blank and comment lines stays
// as lean as it can be. Most commands follow one of their own kind: the name stands already.
[[gnu::noinline]] void dispatchCommand(Translation& t) {
  Reader& reader = t.reader;
  const CommandEntry* command = findCommand(reader.token());
  if (!command || reader.observer || !sameWord(reader.commandName, command->word))
    return dispatchNewCommand(t, command);
  command->handler(t);
}

// What a failed command still counts as, beyond what it stored before its error (a font keeps
// itself, a block is defined as soon as it starts): in the image, for the commands after it,
// and among the parts `given` that the completeness checks do not report missing.
struct FailedCommand {
  std::string_view word;
  void (*keep)(Translation&, Fault, DriverParts& given);
};

constexpr std::size_t partBit(DriverPart part) {
  return static_cast<std::size_t>(part);
}

constexpr FailedCommand kKeptWhenFailed[] = {
    // Any font serves the assignments after it, which need an initial one.
    {"INITIAL",
     [](Translation& t, Fault, DriverParts& given) {
       if (t.image.header.initialFont == kNoInitialFont && t.image.fontCount() > 0)
         t.image.header.initialFont = 0;
       given[partBit(DriverPart::InitialFont)] = true;
     }},
    {"SCAN", [](Translation& t, Fault, DriverParts&) { t.image.scanLineRead = true; }},
    {"PASS",
     [](Translation& t, Fault, DriverParts&) {
       if (t.image.header.passCount == 0) t.image.header.passCount = 1;
     }},
    // A second block is no part of the driver. A block that ended without a part it needs
    // was read whole: its other parts are what it gave.
    {"GRAPHICS",
     [](Translation&, Fault fault, DriverParts& given) {
       if (fault == Fault::Duplicate) return;
       given[partBit(DriverPart::GraphicsDensity)] = true;
       if (fault == Fault::Missing) return;
       given[partBit(DriverPart::GraphicsOn)] = true;
       given[partBit(DriverPart::GraphicsMax)] = true;
     }},
    {"ASSIGNMENT", [](Translation&, Fault,
                      DriverParts& given) { given[partBit(DriverPart::Assignments)] = true; }},
};

void keepFailedCommand(Translation& t, std::string_view word, Fault fault, DriverParts& given) {
  for (const FailedCommand& failed : kKeptWhenFailed)
    if (failed.word == word) failed.keep(t, fault, given);
}

// Whether a command is read within its own line, so that the line after it is another's.
bool readsOneLine(const CommandEntry& command) {
  return !command.opensBlock() && command.lines.label == '\0';
}

// Passes over what a failed command left unread: the rest of the line its error stands on
// (unless that is the start of a later line, where the command stopped reading), then, for a
// command of several lines or a word that is no command, every line up to the next whose
// first word is a command word. Until a blank or comment line ends the failed command's block
// a keyword of that block is no command (UNDERLINE's PASS); a font's tables go on over blank
// lines and read a lone ';' as a code, so in a font its LOAD is never a command. True when
// the reading goes on at the blank or comment line that ended the failed command's block.
bool skipFailedCommand(Reader& reader, std::string_view word, std::uint64_t commandLine,
                       Fault fault) {
  const CommandEntry* failed = findCommand(word);
  // A part the block needs is missing where the block ended: at a blank or comment line or a
  // command, what follows is read as ever; at another word, that word (a keyword misspelt) is
  // the failed command's, but its block is over.
  const bool blockEnded =
      fault == Fault::Missing && failed && failed->opensBlock() && reader.tokenLine() > commandLine;
  if (blockEnded &&
      (reader.atLineOrInputEnd() || reader.token()[0] == ';' || findCommand(reader.token())))
    return !findCommand(reader.token());
  if (!(reader.firstWordOfLine() && reader.tokenLine() > commandLine) && !reader.atEmpty())
    reader.skipLine();
  if (failed && readsOneLine(*failed)) return false;
  const bool endsAtBlankOrComment = !failed || failed->block != BlockKeywords::Font;
  bool inBlock = !blockEnded;
  while (!reader.atEmpty()) {
    const std::string_view token = reader.token();
    if (endsAtBlankOrComment && (token[0] == ';' || reader.atEndOfLine()))
      inBlock = false;
    else if (!reader.atEndOfLine() && findCommand(token) && !(inBlock && ownsKeyword(word, token)))
      return false;
    reader.skipLine();
  }
  return false;
}

}  // namespace

bool endsRecovery(Fault fault) {
  return fault == Fault::TableFull || fault == Fault::NoMemory || fault == Fault::UnreadableInput ||
         fault == Fault::Internal;
}

void readCommandsRecovering(Translation& t, RecoveryListener& listener) {
  Reader& reader = t.reader;
  t.recovering = true;
  reader.startAtLineEnd();
  bool blockOpen = false;  // the last command read opened a block that is not yet over
  DriverParts given;
  while (!reader.atEmpty()) {
    if (reader.token()[0] == ';' || reader.atEndOfLine()) {
      if (blockOpen) listener.onBlockEnded(reader);
      blockOpen = false;
      reader.skipLine();
      continue;
    }
    const std::uint64_t line = reader.tokenLine();
    try {
      dispatchCommand(t);
      const CommandEntry* command = findCommand(reader.commandName);
      blockOpen = command && command->opensBlock();
    } catch (const Diagnostic& diagnostic) {
      if (endsRecovery(diagnostic.fault())) throw;
      listener.onError(diagnostic);
      const std::string failed = reader.commandName;
      keepFailedCommand(t, failed, diagnostic.fault(), given);
      blockOpen = skipFailedCommand(reader, failed, line, diagnostic.fault());
    }
  }
  for (const Message& missing : missingParts(t.image, given))
    listener.onIncomplete(Diagnostic(reader.commandName, missing));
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

namespace {

// What `write` makes of the finished translation; its refusals name the last command.
template <typename Write>
auto inLastCommand(const Translation& t, Write write) {
  try {
    return write();
  } catch (Diagnostic& diagnostic) {
    diagnostic.nameCommand(t.reader.commandName);
    throw;
  }
}

}  // namespace

std::string writeTranslatedDriver(const Translation& t) {
  return inLastCommand(t, [&] { return writeDriver(t.image); });
}

DriverContent translatedDriver(const Translation& t) {
  return inLastCommand(t, [&] { return DriverContent(t.image); });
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
