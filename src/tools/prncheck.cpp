/*
 * Checks each operand in turn and gathers the findings into a text or JSON report and one exit
 * status. runPrncheck settles the command line, the charset, the format and the error limit first,
 * and a wrong one returns before any file is opened. checkOperand then yields a FileReport for
 * each operand, even one that cannot be opened, so a bad file does not stop the rest.
 */
#include "tools/prncheck.h"

#include <algorithm>
#include <memory>

#include "base/version.h"
#include "check/check.h"
#include "check/report.h"
#include "tools/charset.h"
#include "tools/options.h"

namespace prn {
namespace {

// Printed as it stands by --help, so its options, defaults and statuses must be kept in step with
// the code by hand.
constexpr std::string_view kHelp =
    "Usage: prncheck [OPTION]... FILE...\n"
    "Check printer driver descriptions for the QUORVEN text processor as prncomp translates\n"
    "them, without writing a driver file, and report the errors of each FILE with their\n"
    "lines and columns. With FILE -, read standard input.\n"
    "\n"
    "  -w                     report no warnings\n"
    "  -Werror                let warnings fail the check, as errors do\n"
    "      --max-errors=N     report at most N errors a file (20 by default; 0: all)\n"
    "      --format=FORMAT    text (the default), or json: one JSON document of every\n"
    "                         file's findings on standard output\n"
    "      --charset=auto|cp866|utf-8\n"
    "                         auto (the default) converts code page 866 text for a\n"
    "                         terminal that shows UTF-8, cp866 never converts, utf-8\n"
    "                         converts wherever the output goes; PRN_CHARSET sets the same\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "Each report is a line FILE:LINE:COLUMN: error: MESSAGE (in COMMAND command), then the\n"
    "source line (a window of it when it is long) and a caret under the place; notes explain\n"
    "the error, and warnings name what the translator accepts silently although it is\n"
    "almost always a slip. After an error the check goes on at the next line that begins\n"
    "with a command word; the first error is the one prncomp reports. Warnings of one kind\n"
    "on one line are reported once, and a file reports at most 100 warnings.\n"
    "\n"
    "Exit status: 0 when no FILE holds an error (nor, with -Werror, a warning), 1 when one\n"
    "does, 2 when the command line is wrong or a FILE cannot be read.\n";

constexpr ToolInfo kTool{"prncheck", kHelp, "prncheck (prncomp) " PRN_VERSION "\n", ""};
// Entries without true take no value, so "-w=1" is refused by the parser.
constexpr OptionSpec kOptions[] = {
    {"-w"}, {"-Werror"}, {"--format", true}, {"--max-errors", true}, kCharsetOption,
};

constexpr int kFindingStatus = 1;
// Must stay above kFindingStatus: the run keeps the highest status it meets.
constexpr int kUnreadableStatus = 2;

// Standard input is named as the compilers name it.
constexpr std::string_view kStandardInputName = "<stdin>";

// A failed open becomes a report too, so the caller's loop treats it like any other result.
FileReport checkOperand(const std::string& operand, const CheckOptions& options) {
  if (operand == "-") {
    std::unique_ptr<RawInput> input = openStandardInput();
    return checkDescription(std::string(kStandardInputName), *input, options);
  }
  OpenFailure failure;
  std::unique_ptr<RawInput> input = openInputFile(operand, failure);
  if (!input) return unopenedDescription(operand, failure);
  return checkDescription(operand, *input, options);
}

// A count of errors: decimal digits only, as large as a report could ever need.
std::optional<std::size_t> errorLimit(std::string_view text) {
  // Eighteen digits make at most 999999999999999999, which a 64-bit size_t holds, so the sum below
  // needs no overflow check there. An empty text, as from "--max-errors=", is refused.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "20" the value goes 0, 2, 20; leading zeros do no harm, and a sign or a blank has
    // already been refused.
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// Warnings dropped from the findings count as well, so -Werror does not depend on which ones were
// kept for the report.
bool holdsWarning(const FileReport& report) {
  return report.warningsLeftOut > 0 ||
         std::any_of(report.findings.begin(), report.findings.end(),
                     [](const Finding& finding) { return finding.severity == Severity::Warning; });
}

}  // namespace

int runPrncheck(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
                std::string& err) {
  CommandLine line;
  // The test is whether a status came back, not its value: --help returns 0 and must still end the
  // run here.
  if (std::optional<int> status = parseCommandLine(kTool, kOptions, args, line, out, err))
    return *status;
  if (std::optional<int> status = chooseCharset(kTool, line, charset, err)) return *status;
  const std::string format = line.value("--format").value_or("text");
  // The match is exact, so "JSON" is refused. This comes before the operand check, so a wrong
  // format is what gets reported even when no file is named.
  if (format != "text" && format != "json")
    return usageError(kTool, err, "invalid argument '%s' for '%s' (valid arguments: %s)",
                      {format, "--format", "text, json"});
  CheckOptions options;
  // Without the option, maxErrors keeps the default that CheckOptions gives it.
  if (std::optional<std::string> limit = line.value("--max-errors")) {
    const std::optional<std::size_t> count = errorLimit(*limit);
    if (!count)
      return usageError(kTool, err, "invalid argument '%s' for '%s' (valid arguments: %s)",
                        {*limit, "--max-errors", "a count of errors, 0 for no limit"});
    options.maxErrors = *count;
  }
  if (line.operands.empty()) return operandError(kTool, err, "missing file operand");
  options.warnings = !line.has("-w");
  const bool warningsFail = line.has("-Werror");

  // The caret counts the columns of what a terminal is shown.
  const ReportShown shown =
      outputShowsControls(charset) ? ReportShown::ControlsEscaped : ReportShown::AsBytes;
  // Only ever rises: an unreadable file followed by one with an error gives max(2, 1) = 2. The
  // unreadable case can assign directly because 2 is the highest status.
  int status = 0;
  std::vector<FileReport> reports;
  for (const std::string& operand : line.operands) {
    FileReport report = checkOperand(operand, options);
    if (report.unreadable)
      status = kUnreadableStatus;
    else if (report.hasError || (warningsFail && holdsWarning(report)))
      status = std::max(status, kFindingStatus);
    // The text report goes out file by file; the JSON document is one, at the end.
    if (format == "json")
      reports.push_back(std::move(report));
    else
      appendTextReport(out, report, shown);
  }
  if (format == "json") {
    out += jsonReport(reports);
    // Must be set before returning: main derives the output charset from this object after the
    // run, and the JSON is not to be taken for code page 866 text.
    charset.outputIsUtf8 = true;
  }
  return status;
}

}  // namespace prn
