/*
 * Formats each operand and then prints the result, rewrites the file, or names it if it would
 * change. runPrnfmt settles the command line and the mode, and one FileRun takes the operands in
 * order: run reads and formats a whole text, and finish does what the mode asks. A failure is put
 * on err and the next operand still runs, the highest status being returned. In print mode the
 * texts of several files follow one another in out.
 */
#include "tools/prnfmt.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/version.h"
#include "format/formatter.h"
#include "platform/output_file.h"
#include "platform/text_input.h"
#include "tools/options.h"

namespace prn {
namespace {

constexpr std::string_view kHelp =
    "Usage: prnfmt [OPTION]... FILE...\n"
    "Lay printer driver descriptions for the QUORVEN text processor out in one canonical\n"
    "way: command words first on their lines, the lines of a block indented by three\n"
    "blanks, one blank between words, comments and line ends kept. The formatted text is\n"
    "held to translate into the same driver (or to stop at the same first error) before\n"
    "anything is written; where it would not, FILE is left (or printed) as it is and the\n"
    "reason given. With FILE -, read standard input.\n"
    "\n"
    "  -i                     rewrite each FILE in place, keeping its links and attributes\n"
    "      --check            write nothing; name each FILE that formatting would change\n"
    "      --charset=auto|cp866|utf-8\n"
    "                         auto (the default) converts code page 866 text for a\n"
    "                         terminal that shows UTF-8, cp866 never converts, utf-8\n"
    "                         converts wherever the output goes; PRN_CHARSET sets the same\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "Exit status: 0 when done (with --check, when no FILE would change), 1 when with\n"
    "--check a FILE would change, 2 when the command line is wrong, a FILE cannot be read\n"
    "or written, or formatting would change what a FILE translates into.\n";

constexpr ToolInfo kTool{"prnfmt", kHelp, "prnfmt (prncomp) " PRN_VERSION "\n",
                         "Usage: prnfmt [-i | --check] FILE...\n"};
constexpr OptionSpec kOptions[] = {{"-i"}, {"--check"}, kCharsetOption};

constexpr int kWouldChangeStatus = 1;
// Ranks above kWouldChangeStatus, so a failure on one file outweighs a mere difference in another.
constexpr int kFailureStatus = 2;

// Standard input is named as the compilers name it.
constexpr std::string_view kStandardInputName = "<stdin>";

enum class Mode { Print, InPlace, Check };

// Reads pieces of up to 64 KiB until a count of 0 marks the end. A read error gives nothing at
// all, not the part already read, so a truncated text is never formatted and written back over its
// file. An empty input is a success with an empty string.
std::optional<std::string> readAll(RawInput& input) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const std::ptrdiff_t count = input.readSome(buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

// Returns the failure status so that a caller can complain and leave in one statement.
int complain(std::string& err, std::string_view name, std::string_view problem) {
  err += "prnfmt: ";
  err += name;
  err += ": ";
  err += problem;
  err += '\n';
  return kFailureStatus;
}

// Holds references to the caller's out and err, which must outlive it; it keeps nothing from one
// operand to the next.
class FileRun {
 public:
  FileRun(Mode mode, std::string& out, std::string& err) : mode_(mode), out_(out), err_(err) {}

  int run(const std::string& operand) {
    const bool standardInput = operand == "-";
    const std::string name = standardInput ? std::string(kStandardInputName) : operand;
    // An in-place run checks first that the file can be replaced, as prncomp does its output.
    std::optional<OutputFile> output;
    // Output is engaged only in this mode, which finish relies on. Preparing it before the input
    // is read means a file that cannot be replaced costs no formatting.
    if (mode_ == Mode::InPlace) {
      if (standardInput) return complain(err_, name, "standard input cannot be rewritten in place");
      output = OutputFile::prepare(operand);
      if (!output) return complain(err_, name, "cannot be rewritten");
    }
    OpenFailure failure;
    std::unique_ptr<RawInput> input =
        standardInput ? openStandardInput() : openInputFile(operand, failure);
    // openStandardInput is not given the failure record, so the reason may be empty and the
    // general words stand in.
    if (!input)
      return complain(err_, name, failure.reason.empty() ? "cannot be opened" : failure.reason);
    const std::optional<std::string> text = readAll(*input);
    if (!text) {
      const std::string reason = input->failureReason();
      return complain(err_, name, reason.empty() ? "cannot be read" : reason);
    }
    // The reader lets go of the file before finish may replace it; the text is already held whole.
    input.reset();
    Formatted formatted = formatDescription(*text);
    // A refusal counts as a failure in each mode. In place, the prepared output is dropped without
    // a commit; with --check, the file is named on err and not in the list on out.
    if (formatted.refusal) {
      // As a filter the text goes through as it came, so what is printed always translates as
      // the input does.
      if (mode_ == Mode::Print) out_ += formatted.text;
      return complain(err_, name, "left as it is: " + *formatted.refusal);
    }
    return finish(name, *text, formatted.text, output);
  }

 private:
  // Compares the formatted text with the original byte for byte, except in print mode, where the
  // text goes out whether or not it changed.
  int finish(const std::string& name, const std::string& text, const std::string& formatted,
             const std::optional<OutputFile>& output) {
    switch (mode_) {
      case Mode::Print:
        out_ += formatted;
        return 0;
      case Mode::Check:
        if (formatted == text) return 0;
        // The bare name on its own line goes to out, not through complain, because a file that
        // would change is a result and not a failure.
        out_ += name;
        out_ += '\n';
        return kWouldChangeStatus;
      // The other modes return inside the switch, so only an in-place run gets past it, and output
      // can be dereferenced below.
      case Mode::InPlace:
        break;
    }
    // An unchanged file is not written at all, so it keeps its time as well.
    if (formatted == text) return 0;
    std::string reason;
    // Any outcome but Written is a failure, with the system's reason preferred to the general
    // words.
    if (output->commit(formatted, &reason) != OutputFile::Outcome::Written)
      return complain(err_, name, reason.empty() ? "cannot be written" : reason);
    return 0;
  }

  Mode mode_;
  std::string& out_;
  std::string& err_;
};

}  // namespace

int runPrnfmt(const std::vector<std::string>& args, CharsetChoice& charset, std::string& out,
              std::string& err) {
  CommandLine line;
  if (std::optional<int> status = parseCommandLine(kTool, kOptions, args, line, out, err))
    return *status;
  if (std::optional<int> status = chooseCharset(kTool, line, charset, err)) return *status;
  // The parser accepts each option by itself, so the clash has to be caught here, before the mode
  // is chosen; otherwise "-i" would win and files would be rewritten despite "--check".
  if (line.has("-i") && line.has("--check"))
    return usageError(kTool, err, "options '%s' and '%s' exclude each other", {"-i", "--check"});
  if (line.operands.empty()) return operandError(kTool, err, "missing file operand");
  const Mode mode = line.has("-i")        ? Mode::InPlace
                    : line.has("--check") ? Mode::Check
                                          : Mode::Print;
  FileRun files(mode, out, err);
  int status = 0;
  // Runs every operand whatever came before: results of 1, 2 and 0 end as 2.
  for (const std::string& operand : line.operands) status = std::max(status, files.run(operand));
  return status;
}

}  // namespace prn
