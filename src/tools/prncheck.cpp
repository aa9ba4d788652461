#include "tools/prncheck.h"

#include "check/check.h"
#include "tools/charset.h"
#include "tools/options.h"

#ifndef PRN_VERSION
#error "PRN_VERSION must be defined by the build"
#endif

namespace prn {
namespace {

constexpr std::string_view kHelp =
    "Usage: prncheck FILE...\n"
    "Check printer driver descriptions for the QUORVEN text processor as prncomp translates\n"
    "them, without writing a driver file, and report the first error of each FILE with its\n"
    "line and column.\n"
    "\n"
    "      --charset=auto|cp866|utf-8\n"
    "                 auto (the default) converts code page 866 text for a terminal\n"
    "                 that shows UTF-8, cp866 never converts, utf-8 converts wherever\n"
    "                 the output goes; PRN_CHARSET sets the same\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Each report is a line FILE:LINE:COLUMN: error: MESSAGE (in COMMAND command), then the\n"
    "source line and a caret under the place; notes explain the error, and warnings name\n"
    "what the translator accepts silently although it is almost always a slip.\n"
    "\n"
    "Exit status: 0 when no FILE holds an error (warnings alone do not count), 1 when one\n"
    "does or cannot be read, 2 when the command line is wrong.\n";

constexpr ToolInfo kTool{"prncheck", kHelp, "prncheck (prncomp) " PRN_VERSION "\n", ""};
constexpr OptionSpec kOptions[] = {kCharsetOption};

}  // namespace

int runPrncheck(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
                std::string& err) {
  CommandLine line;
  if (std::optional<int> status = parseCommandLine(kTool, kOptions, args, line, out, err))
    return *status;
  if (std::optional<int> status = chooseCharset(kTool, line, charset, err)) return *status;
  if (line.operands.empty()) return operandError(kTool, err, "missing file operand");
  bool clean = true;
  for (const std::string& file : line.operands)
    if (!checkDescription(
            file, [&] { return openInputFile(file); }, out))
      clean = false;
  return clean ? 0 : 1;
}

}  // namespace prn
