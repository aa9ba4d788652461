#include "check/check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/diagnostic.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "check/source_places.h"
#include "device/completeness.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/observer.h"
#include "front/run.h"
#include "image/driver_format.h"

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
    warn(reader, formatMessage(kWordCut, {decimalText(static_cast<long long>(length)),
                                          static_cast<int>(kMaxWord)}));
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

// The block commands whose keywords live with their handlers; the others' are the header's.
constexpr BlockOwner kBlockOwners[] = {
    {"FONT", isFontKeyword},
    {"ASSIGNMENT", isSlotKeyword},
};

// Whether `word` begins a line of the block that `command` opens.
bool ownsKeyword(std::string_view command, std::string_view word) {
  for (const BlockOwner& owner : kBlockOwners)
    if (owner.command == command) return owner.owns(word);
  return findHeaderField(command, word) != nullptr;
}

std::string upperCase(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The translator's message without the ": " that joins it to the diagnostic's prefix.
std::string messageOf(const Diagnostic& diagnostic) {
  std::string_view message = diagnostic.message();
  if (message.starts_with(": ")) message.remove_prefix(2);
  return std::string(message);
}

// The notes that explain an error the dispatcher met at a command line.
class NoteFinder {
 public:
  NoteFinder(const Reader& reader, const Watcher& watcher, Fault fault, std::uint64_t errorOffset)
      : reader_(reader),
        watcher_(watcher),
        fault_(fault),
        errorOffset_(errorOffset),
        unknown_(fault == Fault::UnknownCommand) {}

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
    if (fault_ == Fault::BadMnemonic) {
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
  Fault fault_;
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
    writeTranslatedDriver(t);
  } catch (const Diagnostic& diagnostic) {
    // The checks of the whole description find what is missing at its end.
    std::uint64_t offset = commandsRead ? kTextEnd : t.reader.tokenOffset();
    if (!commandsRead) notes = NoteFinder(t.reader, watcher, diagnostic.fault(), offset).find();
    const std::string command = diagnostic.command().value_or("");
    std::string context = command.empty() ? std::string(" (before any command)")
                                          : formatMessage(" (in %s command)", {command});
    error = Finding{Severity::Error, offset, messageOf(diagnostic) + context};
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

}  // namespace prn
