#include "front/run.h"

#include <memory>

#include "device/blocks.h"
#include "device/completeness.h"
#include "device/raster.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/global_commands.h"
#include "front/observer.h"
#include "image/driver_loader.h"
#include "image/driver_writer.h"
#include "image/listing.h"
#include "platform/output_file.h"

namespace prn {
namespace {

// In the order of the tests; the words are distinct, so at most one matches.
constexpr CommandEntry commandTable[] = {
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

constexpr std::string_view kBanner =
    "DRIVER TRANSLATOR for QUORVEN text processor\n"
    "Version 3.00 <11-\xAC\xA0\xE0-1990>\n"
    "Portable edition by the prncomp developers\n"
    "\n";

constexpr std::string_view kUsage =
    "usage:\n"
    "   PRNCOMP sourceDriverFile outputDriverFile\n"
    "or:\n"
    "   PRNCOMP show outputDriverFile\n\n"
    "SourceDriverFile must be text file written in special\n"
    "language for driver description.\n"
    "OutputDriverFile will be created as binary (nontext) file\n"
    "for using by QUORVEN when printing text\n";

void runListing(const std::string& name, std::string& out) {
  DriverImage image;  // never initialised: a failed search leaves no driver in it
  if (!loadDriver(image, name)) appendFormatted(out, "No such printer: '%s'\n", {name});
  showDriver(image, out);
}

void runTranslation(const std::string& sourceName, const std::string& outputName,
                    std::string& out) {
  std::unique_ptr<RawInput> input = openInputFile(sourceName);
  // Diagnostics before the first command name the empty command.
  if (!input) throwBadDriver("", ": Cannot find printer driver '%s'", {sourceName});
  std::optional<OutputFile> output = OutputFile::prepare(outputName, input.get());
  if (!output) throwBadDriver("", ": Cannot create output file '%s'", {outputName});

  DosTextStream stream(*input);
  Translation t(stream, sourceName);
  initDriverImage(t.image);
  translateDescription(t);
  input.reset();
  std::string driver = writeDriver(t.image, t.reader.commandName);
  const OutputFile::Outcome outcome = output->commit(driver);
  if (outcome == OutputFile::Outcome::kFailedUnreserved)
    abortTranslation(t.reader,
                     ": Cannot write output file '%s': no space could be reserved to write it in "
                     "place, so it may be damaged",
                     {outputName});
  if (outcome != OutputFile::Outcome::kWritten)
    abortTranslation(t.reader, ": Cannot write output file '%s'", {outputName});
  out += "Driver translated successfully\n";
}

}  // namespace

CommandHandler findCommand(std::string_view word) {
  for (const CommandEntry& entry : commandTable)
    if (entry.word == word) return entry.handler;
  return nullptr;
}

namespace {

// One command line, out of the loop below so that the loop over blank and comment lines stays
// as lean as it can be.
[[gnu::noinline]] void dispatchCommand(Translation& t) {
  Reader& reader = t.reader;
  reader.commandName = reader.token();
  CommandHandler handler = findCommand(reader.commandName);
  if (!handler) abortTranslation(reader, ": Unknown command");
  if (reader.observer) reader.observer->onCommand(reader);
  handler(t);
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

std::string translateBytes(std::string_view description) {
  MemoryInput input(description);
  DosTextStream stream(input);
  Translation t(stream, "");
  initDriverImage(t.image);
  translateDescription(t);
  return writeDriver(t.image, t.reader.commandName);
}

int runPrncomp(const std::vector<std::string>& args, std::string& out) {
  out += kBanner;
  if (args.size() != 2) {
    out += kUsage;
    return 0;
  }
  try {
    if (args[0] == "show" || args[0] == "SHOW")
      runListing(args[1], out);
    else
      runTranslation(args[0], args[1], out);
  } catch (const Diagnostic& diagnostic) {
    out += diagnostic.text();
    return 1;
  }
  return 0;
}

}  // namespace prn
