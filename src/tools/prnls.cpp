#include "tools/prnls.h"

#include <algorithm>

#include "base/version.h"
#include "tools/options.h"

namespace prn {
namespace {

constexpr std::string_view kHelp =
    "Usage: prnls\n"
    "Serve printer driver descriptions for the QUORVEN text processor to an editor: the\n"
    "Language Server Protocol over standard input and output. An editor starts it; it\n"
    "shows the errors and warnings prncheck reports as the text changes, explains the\n"
    "words, completes them, fixes the usual slips, and finds and renames fonts.\n"
    "\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "Exit status: 0 when the editor ends the server with a shutdown request and then\n"
    "exit, 1 when it ends it otherwise or standard output cannot be written.\n";

constexpr ToolInfo kTool{"prnls", kHelp, "prnls (prncomp) " PRN_VERSION "\n", ""};

}  // namespace

std::optional<int> prnlsCommandLine(const std::vector<std::string>& args, std::string& out,
                                    std::string& err) {
  // Up to a "--", as the options are read; the first of the two answers, whatever else is
  // given, so that prnls knows no wrong command line.
  const auto end = std::find(args.begin(), args.end(), "--");
  const auto asked = std::find_if(args.begin(), end, [](const std::string& arg) {
    return arg == "--help" || arg == "--version";
  });
  if (asked == end) return std::nullopt;
  CommandLine line;
  return parseCommandLine(kTool, {}, {*asked}, line, out, err);
}

}  // namespace prn
