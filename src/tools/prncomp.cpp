#include "tools/prncomp.h"

#include <memory>

#include "base/diagnostic.h"
#include "base/version.h"
#include "image/driver_loader.h"
#include "image/listing.h"
#include "platform/output_file.h"
#include "translate/run.h"

namespace prn {
namespace {

// Every byte as it has always been printed (the month in code page 866); only the third line,
// the author's, is this edition's own.
constexpr std::string_view kBanner =
    "DRIVER TRANSLATOR for QUORVEN text processor\n"
    "Version 3.00 <11-\xAC\xA0\xE0-1990>\n"
    "Portable edition by the prncomp developers\n"
    "\n";

// Word for word as it has always been printed, wording included: scripts match it.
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

void runTranslation(const std::string& sourceName, const std::string& outputName, std::string& out,
                    std::string& err, RunRemains* remains) {
  std::unique_ptr<RawInput> input = openInputFile(sourceName);
  // Diagnostics before the first command name the empty command.
  if (!input)
    throwInCommand("", {Fault::MissingInput, ": Cannot find printer driver '%s'"}, {sourceName});
  std::optional<OutputFile> output = OutputFile::prepare(outputName, input.get());
  if (!output)
    throwInCommand("", {Fault::OutputFile, ": Cannot create output file '%s'"}, {outputName});

  DosTextStream stream(*input);
  Translation t(stream, sourceName);
  initDriverImage(t.image);
  translateDescription(t);
  input.reset();
  const DriverContent driver = translatedDriver(t);
  std::string reason;
  const OutputFile::Outcome outcome = output->commit(driver, &reason);
  // The message keeps its fixed words; the system's reason goes beside it, as for any tool.
  if (outcome != OutputFile::Outcome::Written && !reason.empty())
    err += "prncomp: " + outputName + ": " + reason + "\n";
  if (outcome == OutputFile::Outcome::FailedUnreserved)
    abortTranslation(t.reader,
                     {Fault::OutputFile,
                      ": Cannot write output file '%s': no space could be reserved to write it "
                      "in place, so it may be damaged"},
                     {outputName});
  if (outcome != OutputFile::Outcome::Written)
    abortTranslation(t.reader, {Fault::OutputFile, ": Cannot write output file '%s'"},
                     {outputName});
  out += "Driver translated successfully\n";
  if (remains) {
    if (remains->keepDriver) remains->driver = wholeContent(driver);
    remains->image = std::move(t.image);
  }
}

}  // namespace

int runPrncomp(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
               std::string& err, RunRemains* remains) {
  // The command line keeps its fixed forms, so a wrong variable stops the run before the
  // banner: nothing on standard output, and the status of a usage error.
  if (std::optional<int> status = chooseCharsetFromVariable("prncomp", charset, err))
    return *status;
  // Alone, as the standard tools take it; any other use of the word keeps its old meaning.
  if (args.size() == 1 && args[0] == "--version") {
    out += "prncomp " PRN_VERSION "\n";
    return 0;
  }
  out += kBanner;
  if (args.size() != 2) {
    out += kUsage;
    return 0;
  }
  try {
    if (args[0] == "show" || args[0] == "SHOW")
      runListing(args[1], out);
    else
      runTranslation(args[0], args[1], out, err, remains);
  } catch (const Diagnostic& diagnostic) {
    out += diagnostic.text();
    return 1;
  }
  return 0;
}

}  // namespace prn
