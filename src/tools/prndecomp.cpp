#include "tools/prndecomp.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "base/diagnostic.h"
#include "decompile/decompiler.h"
#include "image/driver_loader.h"
#include "image/driver_writer.h"
#include "tools/charset.h"
#include "tools/options.h"
#include "translate/run.h"

namespace prn {
namespace {

constexpr std::string_view kHelp =
    "Usage: prndecomp DRIVER\n"
    "Write the driver file DRIVER back as a driver description on standard output;\n"
    "prncomp translates that description into a driver file identical to DRIVER.\n"
    "DRIVER is looked for as named, then in each directory of PATH; with DRIVER -,\n"
    "the driver is read from standard input.\n"
    "\n"
    "      --charset=auto|cp866|utf-8\n"
    "                 auto (the default) converts code page 866 text for a terminal\n"
    "                 that shows UTF-8, cp866 never converts, utf-8 converts wherever\n"
    "                 the output goes; PRN_CHARSET sets the same\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status is 0 when the description is written, 1 when DRIVER cannot be found\n"
    "or loaded, or holds what no description can express (the reason is given on\n"
    "standard error), and 2 when the command line is wrong.\n";

constexpr OptionSpec kOptions[] = {kCharsetOption};

// How far past the trailer the bytes are counted: any byte there refuses the driver, so a
// count of that many says "at least".
constexpr std::uint64_t kBytesAfterCounted = 64 * 1024;

// The description must translate back into the very bytes the driver is written as; a
// decompiler fault is reported rather than printed as a description.
void verifyDescription(const std::string& description, const DriverImage& image,
                       const std::string& name) {
  std::string translated;
  try {
    translated = translateBytes(description);
  } catch (const Diagnostic& diagnostic) {
    throw Diagnostic(
        Fault::Internal,
        formatMessage(
            "prndecomp: internal error: the description written for '%s' does not translate: %s",
            {name, diagnostic.text()}));
  }
  if (translated != writeDriver(image))
    throw Diagnostic(Fault::Internal,
                     formatMessage("prndecomp: internal error: the description written for '%s' "
                                   "translates into another driver",
                                   {name}));
}

// "-" names standard input, as it does for the standard tools.
std::unique_ptr<RawInput> openDriver(const std::string& name) {
  return name == "-" ? openStandardInput() : openOnPath(name);
}

int decompileFile(const std::string& name, std::string& out, std::string& err) {
  const std::unique_ptr<RawInput> input = openDriver(name);
  if (!input) {
    appendFormatted(err, "No such printer: '%s'\n", {name});
    return 1;
  }
  try {
    // The written-form check needs the driver's bytes: those the loader read, up to the
    // trailer, are kept; what follows is only counted, and no further than a bound, so that
    // a driver followed by an endless stream is refused too.
    std::string file;
    ByteReader in(*input, &file);
    DriverImage image;
    loadDriverFrom(image, in);
    const std::uint64_t bytesAfter = in.skipRest(kBytesAfterCounted);
    std::string description = decompileDriver(image, name);
    checkWrittenForm(image, file, name, bytesAfter, bytesAfter == kBytesAfterCounted);
    verifyDescription(description, image, name);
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

int runPrndecomp(const std::vector<std::string>& args, std::string_view version,
                 CharsetChoice& charset, std::string& out, std::string& err) {
  const std::string versionLine = "prndecomp " + std::string(version) + "\n";
  const ToolInfo tool{"prndecomp", kHelp, versionLine, "Usage: prndecomp DRIVER\n"};
  CommandLine line;
  if (std::optional<int> status = parseCommandLine(tool, kOptions, args, line, out, err))
    return *status;
  if (std::optional<int> status = chooseCharset(tool, line, charset, err)) return *status;
  if (line.operands.empty()) return operandError(tool, err, "missing driver file");
  if (line.operands.size() > 1) return operandError(tool, err, "too many operands");
  return decompileFile(line.operands[0], out, err);
}

}  // namespace prn
