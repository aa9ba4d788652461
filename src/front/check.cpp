#include "front/check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "device/blocks.h"
#include "device/completeness.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/global_commands.h"
#include "front/observer.h"
#include "front/run.h"
#include "front/sequences.h"
#include "front/source_places.h"
#include "image/driver_writer.h"

#ifndef PRN_VERSION
#error "PRN_VERSION must be defined by the build"
#endif

namespace prn {
namespace {

enum class Severity { Error, Warning, Note };

// What must hold at a finding's place for it to be reported; known only once the place is.
enum class Condition { None, AfterBlankOrComment, FirstWordOfLine, NulBeforeMore };

struct Finding {
  Severity severity;
  std::uint64_t offset;  // in the filtered text, or kTextEnd
  std::string message;
  Condition condition = Condition::None;
};

constexpr std::string_view kBlockEnded =
    "a blank or comment line ends the block; this line was read as a new command";
constexpr std::string_view kTabWord =
    "this word starts with a tab, which belongs to the word: only blanks separate words and "
    "indent lines";
constexpr std::string_view kCommandCase =
    "command words are upper case: '%s' is no command, '%s' is";
constexpr std::string_view kKeywordCase =
    "keywords are upper case: '%s' is no keyword of %s, '%s' is";
constexpr std::string_view kMnemonicCase =
    "control-code names are upper case: '%s' is no name, '%s' is";
constexpr std::string_view kNulEnd =
    "a NUL byte ends the description here: what follows it is never read";
constexpr std::string_view kWrappedByte = "%s is stored as %d: numbers are kept modulo 256 here";
constexpr std::string_view kWrappedWord =
    "%s is stored as %d: numbers are kept modulo 65536 here, from -32768 to 32767";
constexpr std::string_view kNoNumber = "no number here: 0 is stored";
constexpr std::string_view kWordCut = "this word of %s characters is cut to its first %d";
constexpr std::string_view kLoadAtLineEnd =
    "LOAD without a name: the end of the line is stored as its name";
constexpr std::string_view kLoadAtInputEnd = "LOAD without a name: an empty name is stored";

// A number as the decimal conversion reads it, before any wrapping: its text as written
// (sign and digits) and its value, held at a bound far beyond every field.
struct WrittenNumber {
  std::string_view text;
  bool hasDigits = false;
  long long value = 0;
};

WrittenNumber readWrittenNumber(std::string_view token) {
  std::size_t i = token.find_first_not_of(" \t\v\f");
  if (i == std::string_view::npos) return {};
  std::size_t start = i;
  bool negative = false;
  if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
  WrittenNumber number;
  constexpr long long kBound = 1'000'000'000'000LL;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    number.hasDigits = true;
    number.value = std::min(kBound, number.value * 10 + (token[i] - '0'));
  }
  if (negative) number.value = -number.value;
  number.text = token.substr(start, i - start);
  return number;
}

std::string decimalText(std::uint64_t value) {
  std::string text = value == 0 ? "0" : "";
  for (; value != 0; value /= 10) text.insert(text.begin(), static_cast<char>('0' + value % 10));
  return text;
}

struct CommandSeen {
  std::string word;
  std::uint64_t offset;
};

// Collects the warnings of one translation and remembers the last two command lines, which
// the notes about blocks need.
class Watcher final : public TranslationObserver {
 public:
  void onCommand(const Reader& reader) override {
    previous = std::move(last);
    last = CommandSeen{std::string(reader.token()), reader.tokenOffset()};
  }

  void onNumberStored(const Reader& reader, int stored, int bits) override {
    WrittenNumber written = readWrittenNumber(reader.token());
    if (!written.hasDigits)
      warn(reader, std::string(kNoNumber));
    else if (written.value != stored)
      warn(reader, formatMessage(bits == 8 ? kWrappedByte : kWrappedWord, {written.text, stored}));
  }

  void onWordCut(const Reader& reader, std::uint64_t length) override {
    warn(reader,
         formatMessage(kWordCut, {decimalText(length), static_cast<int>(Reader::kMaxToken)}));
  }

  void onLoadWithoutName(const Reader& reader) override {
    warn(reader, std::string(reader.atEndOfLine() ? kLoadAtLineEnd : kLoadAtInputEnd));
  }

  std::vector<Finding> warnings;
  std::optional<CommandSeen> last, previous;

 private:
  void warn(const Reader& reader, std::string message) {
    warnings.push_back({Severity::Warning, reader.tokenOffset(), std::move(message)});
  }
};

struct BlockOwner {
  std::string_view command;
  bool (*owns)(std::string_view word);
};

// The block commands whose keywords live with their handlers; GRAPHICS to UNDERLINE share one.
constexpr BlockOwner blockOwners[] = {
    {"PRINT", isPrintKeyword},
    {"FONT", isFontKeyword},
    {"ASSIGNMENT", isSlotKeyword},
};

// Whether `word` begins a line of the block that `command` opens.
bool ownsKeyword(std::string_view command, std::string_view word) {
  for (const BlockOwner& owner : blockOwners)
    if (owner.command == command) return owner.owns(word);
  return isBlockKeyword(command, word);
}

std::string upperCase(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The translator's message without its ": " and without the diagnostic's prefix.
std::string messageOf(const Diagnostic& diagnostic, std::string_view commandName) {
  std::string prefix = formatMessage("BAD DRIVER in %s command: ", {commandName});
  const std::string& text = diagnostic.text();
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The notes that explain an error the dispatcher met at a command line.
class NoteFinder {
 public:
  NoteFinder(const Reader& reader, const Watcher& watcher, std::string_view message,
             std::uint64_t errorOffset)
      : reader_(reader),
        watcher_(watcher),
        message_(message),
        errorOffset_(errorOffset),
        unknown_(message == "Unknown command") {}

  std::vector<Finding> find() {
    noteBlockEnded();
    noteTabWord();
    noteCase();
    return std::move(notes_);
  }

 private:
  // The command whose block the line may have been meant to continue: the one before the
  // line's own command, or the last one when the line's word was no command at all.
  const std::optional<CommandSeen>& blockOwner() const {
    return unknown_ ? watcher_.last : watcher_.previous;
  }

  void noteBlockEnded() {
    const std::optional<CommandSeen>& owner = blockOwner();
    if (!owner || (!unknown_ && !watcher_.last)) return;
    if (!ownsKeyword(owner->word, reader_.commandName)) return;
    std::uint64_t line = unknown_ ? errorOffset_ : watcher_.last->offset;
    add(line, std::string(kBlockEnded), Condition::AfterBlankOrComment);
  }

  void noteTabWord() {
    if (reader_.token().starts_with('\t')) add(errorOffset_, std::string(kTabWord));
  }

  void noteCase() {
    std::string_view word = reader_.token();
    std::string upper = upperCase(word);
    if (upper == word) return;
    if (message_.starts_with("Bad ASCII code mnemonics")) {
      if (lookUpMnemonic(upper) >= 0)
        add(errorOffset_, formatMessage(kMnemonicCase, {trimPadding(word), trimPadding(upper)}));
      return;
    }
    if (findCommand(upper)) {
      add(errorOffset_, formatMessage(kCommandCase, {word, upper}), Condition::FirstWordOfLine);
      return;
    }
    // A keyword ends its own block when misspelt, or reaches the dispatcher after it.
    std::string_view block = unknown_ ? (blockOwner() ? std::string_view(blockOwner()->word) : "")
                                      : std::string_view(reader_.commandName);
    if (!block.empty() && ownsKeyword(block, upper))
      add(errorOffset_, formatMessage(kKeywordCase, {word, block, upper}),
          Condition::FirstWordOfLine);
  }

  // A two-character name is looked up with a blank appended, which the note leaves out.
  static std::string_view trimPadding(std::string_view word) {
    return word.size() == 3 && word[2] == ' ' ? word.substr(0, 2) : word;
  }

  void add(std::uint64_t offset, std::string message, Condition condition = Condition::None) {
    notes_.push_back({Severity::Note, offset, std::move(message), condition});
  }

  const Reader& reader_;
  const Watcher& watcher_;
  std::string_view message_;
  std::uint64_t errorOffset_;
  bool unknown_;
  std::vector<Finding> notes_;
};

// A line feed in a message (the end of a line quoted as a token) would break the report's
// one-line form, so it is written as "\n".
std::string oneLine(std::string_view message) {
  std::string out;
  for (char c : message) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

constexpr std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      break;
  }
  return "note";
}

// The source line, then a caret under the column; tabs before it are copied, so the caret
// stands under its character whatever a tab's width on the screen.
void appendCaret(std::string& out, const SourcePlace& place) {
  out += place.text;
  out += '\n';
  for (std::size_t i = 0; i + 1 < place.column; ++i)
    out += i < place.text.size() && place.text[i] == '\t' ? '\t' : ' ';
  out += "^\n";
}

// Whether the place shows what the finding needs to be true.
bool holds(Condition condition, const SourcePlace& place) {
  switch (condition) {
    case Condition::AfterBlankOrComment:
      return place.afterBlankOrComment;
    case Condition::FirstWordOfLine:
      return place.text.find_first_not_of(' ') + 1 == place.column;
    case Condition::NulBeforeMore:
      return place.atNul && place.contentAfter;
    case Condition::None:
      break;
  }
  return true;
}

void appendFinding(std::string& out, const std::string& name, const Finding& finding,
                   const SourcePlace* place) {
  out += name;
  if (place) {
    out += ':';
    out += decimalText(place->line);
    out += ':';
    out += decimalText(place->column);
  }
  out += ": ";
  out += severityWord(finding.severity);
  out += ": ";
  out += oneLine(finding.message);
  out += '\n';
  if (place) appendCaret(out, *place);
}

// One description's translation under watch, and what it found.
struct CheckRun {
  std::vector<Finding> findings;  // in the order of the report
  bool failed = false;
  bool located = true;  // false when the text could not be read, so has no places
};

CheckRun translateWatched(const std::string& name, RawInput& input) {
  DosTextStream stream(input);
  Translation t(stream, name);
  Watcher watcher;
  t.reader.observer = &watcher;
  initDriverImage(t.image);
  std::optional<Finding> error;
  std::vector<Finding> notes;
  bool commandsRead = false;
  try {
    readCommands(t);
    commandsRead = true;
    checkCompleteness(t);
    writeDriver(t.image, t.reader.commandName);
  } catch (const Diagnostic& diagnostic) {
    std::string message = messageOf(diagnostic, t.reader.commandName);
    // The checks of the whole description find what is missing at its end.
    std::uint64_t offset = commandsRead ? kTextEnd : t.reader.tokenOffset();
    if (!commandsRead) notes = NoteFinder(t.reader, watcher, message, offset).find();
    std::string context = t.reader.commandName.empty()
                              ? std::string(" (before any command)")
                              : formatMessage(" (in %s command)", {t.reader.commandName});
    error = Finding{Severity::Error, offset, message + context};
  }
  CheckRun run;
  run.findings = std::move(watcher.warnings);
  // The translation stopped at an empty token before the end of the text: a word that begins
  // with a NUL, which acts as the end.
  if (t.reader.atEmpty() && t.reader.tokenOffset() < stream.offset())
    run.findings.push_back({Severity::Warning, t.reader.tokenOffset(), std::string(kNulEnd),
                            Condition::NulBeforeMore});
  if (error) {
    run.failed = true;
    run.findings.push_back(std::move(*error));
    for (Finding& note : notes) run.findings.push_back(std::move(note));
  }
  run.located = !stream.failed();
  return run;
}

}  // namespace

bool checkDescription(const std::string& name, const SourceOpener& open, std::string& out) {
  std::unique_ptr<RawInput> input = open();
  if (!input) {
    out += formatMessage("%s: error: Cannot find printer driver '%s'\n", {name, name});
    return false;
  }
  CheckRun run = translateWatched(name, *input);
  input.reset();
  std::map<std::uint64_t, SourcePlace> places;
  std::unique_ptr<RawInput> again = run.located && !run.findings.empty() ? open() : nullptr;
  if (again) {
    std::vector<std::uint64_t> offsets;
    for (const Finding& finding : run.findings) offsets.push_back(finding.offset);
    places = locateOffsets(*again, offsets);
  }
  for (const Finding& finding : run.findings) {
    auto place = places.find(finding.offset);
    bool known = place != places.end();
    // Without the text nothing can be confirmed, so only the findings that need nothing stay.
    if (known ? !holds(finding.condition, place->second) : finding.condition != Condition::None)
      continue;
    appendFinding(out, name, finding, known ? &place->second : nullptr);
  }
  return !run.failed;
}

bool checkBytes(const std::string& name, std::string_view description, std::string& out) {
  return checkDescription(
      name, [&] { return std::make_unique<MemoryInput>(description); }, out);
}

namespace {

constexpr std::string_view kHelp =
    "Usage: prncheck FILE...\n"
    "Check printer driver descriptions for the QUORVEN text processor as prncomp translates\n"
    "them, without writing a driver file, and report the first error of each FILE with its\n"
    "line and column.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Each report is a line FILE:LINE:COLUMN: error: MESSAGE (in COMMAND command), then the\n"
    "source line and a caret under the place; notes explain the error, and warnings name\n"
    "what the translator accepts silently although it is almost always a slip.\n"
    "\n"
    "Exit status: 0 when no FILE holds an error (warnings alone do not count), 1 when one\n"
    "does or cannot be read, 2 when the command line is wrong.\n";

constexpr std::string_view kVersion = "prncheck (prncomp) " PRN_VERSION "\n";

void complain(std::string& err, std::string_view problem, std::initializer_list<FormatArg> args) {
  err += "prncheck: ";
  appendFormatted(err, problem, args);
  err += "\nTry 'prncheck --help' for more information.\n";
}

}  // namespace

int runPrncheck(const std::vector<std::string>& args, std::string& out, std::string& err) {
  std::vector<std::string> files;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      out += kHelp;
      return 0;
    } else if (options && arg == "--version") {
      out += kVersion;
      return 0;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      complain(err, "unrecognized option '%s'", {arg});
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    complain(err, "missing file operand", {});
    return 2;
  }
  bool clean = true;
  for (const std::string& file : files)
    if (!checkDescription(
            file, [&] { return openInputFile(file); }, out))
      clean = false;
  return clean ? 0 : 1;
}

}  // namespace prn
