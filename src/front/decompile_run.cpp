#include "front/decompile_run.h"

#include <exception>
#include <optional>

#include "front/message.h"
#include "front/run.h"
#include "image/decompiler.h"
#include "image/driver_loader.h"
#include "image/driver_writer.h"

namespace prn {
namespace {

constexpr std::string_view kUsage = "Usage: prndecomp DRIVER\n";

constexpr std::string_view kHelp =
    "Usage: prndecomp DRIVER\n"
    "Write the driver file DRIVER back as a driver description on standard output;\n"
    "prncomp translates that description into a driver file identical to DRIVER.\n"
    "DRIVER is looked for as named, then in each directory of PATH.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status is 0 when the description is written, and 1 when DRIVER cannot be\n"
    "found or loaded, or holds what no description can express (the reason is given\n"
    "on standard error).\n";

void tryHelp(std::string& err) {
  err += "Try 'prndecomp --help' for more information.\n";
}

// The description must translate back into the very bytes the driver is written as; a
// decompiler fault is reported rather than printed as a description.
void verifyDescription(const std::string& description, const DriverImage& image,
                       const std::string& name) {
  std::string translated;
  try {
    // A rejected description is reported as an internal error because the user supplied a driver,
    // not this text; the translator's own message is kept at the end.
    translated = translateBytes(description);
  } catch (const Diagnostic& diagnostic) {
    throw Diagnostic(formatMessage(
        "prndecomp: internal error: the description written for '%s' does not translate: %s",
        {name, diagnostic.text()}));
  }
  // The comparison is with the image written out again, not with the bytes read from the file,
  // which this function does not receive.
  if (translated != writeDriver(image, ""))
    throw Diagnostic(formatMessage(
        "prndecomp: internal error: the description written for '%s' translates into another "
        "driver",
        {name}));
}

int decompileFile(const std::string& name, std::string& out, std::string& err) {
  const std::optional<std::string> bytes = readDriverFile(name);
  if (!bytes) {
    appendFormatted(err, "No such printer: '%s'\n", {name});
    return 1;
  }
  try {
    DriverImage image;
    loadDriverBytes(image, *bytes);
    std::string description = decompileDriver(image, name);
    checkWrittenForm(image, *bytes, name);
    verifyDescription(description, image, name);
    // Appended only after both checks have returned, so a driver that fails one leaves no partial
    // description in `out`.
    out += description;
  } catch (const Diagnostic& diagnostic) {
    err += diagnostic.text();
    err += '\n';
    return 1;
  } catch (const std::exception& fault) {
    appendFormatted(err, "prndecomp: internal error on '%s': %s\n", {name, fault.what()});
    return 1;
  }
  return 0;
}

}  // namespace

int runPrndecomp(const std::vector<std::string>& args, std::string_view version, std::string& out,
                 std::string& err) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // An empty argument and a lone "-" count as operands, being shorter than two characters. After
    // "--" everything does: "-- --help" names a driver called "--help".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      // Acts as soon as it is reached, even after several operands, but "--bad --help" has already
      // returned 1.
      out += kHelp;
      return 0;
    } else if (arg == "--version") {
      out += "prndecomp ";
      out += version;
      out += '\n';
      return 0;
    } else {
      appendFormatted(err, "prndecomp: unrecognized option '%s'\n", {arg});
      tryHelp(err);
      return 1;
    }
  }
  // Counted only after the loop, so --help and --version need no operand.
  if (operands.size() != 1) {
    err += operands.empty() ? "prndecomp: missing driver file\n" : "prndecomp: too many operands\n";
    err += kUsage;
    tryHelp(err);
    return 1;
  }
  return decompileFile(operands[0], out, err);
}

}  // namespace prn
