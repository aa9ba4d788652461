#include "check/check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/decimal.h"
#include "base/diagnostic.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "base/utf8.h"
#include "check/report.h"
#include "check/source_places.h"
#include "front/lexical.h"
#include "front/observer.h"
#include "translate/commands.h"
#include "translate/run.h"

namespace prn {
namespace {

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
constexpr std::string_view kByteOrderMark =
    "the file begins with a UTF-8 byte-order mark, which the translator reads as part of the "
    "first word; save the file without it";
constexpr std::string_view kLoneSemicolon =
    "inside a table a lone ';' is the code 59: a comment needs ';' joined to its text";
constexpr std::string_view kUnreadableFile = "the file is there but cannot be read: %s";
constexpr std::string_view kReadFailed = "reading the file failed: %s";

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

constexpr std::string_view kUtf8Text = "UTF-8 text: the text processor reads code page 866";
constexpr std::string_view kUtf8Conversion =
    "a description saved as UTF-8 is converted to code page 866 with iconv -f UTF-8 -t CP866";

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Warnings of one kind on one line are reported once, with a count of the others.
enum class WarningKind {
  WrappedByte,
  WrappedWord,
  NoNumber,
  WordCut,
  LoadWithoutName,
  Utf8Text,
  NulEnd
};

// Whether a word was saved as UTF-8 rather than code page 866: all of it well-formed UTF-8,
// with a character of the two-byte form, which Cyrillic and accented Latin letters take.
// Code page 866 text often holds a well-formed three-byte sequence ("\xE0\xAE\xAC" is a
// Cyrillic word of three letters) but hardly ever a two-byte one, which would pair a
// box-drawing character with a letter.
bool isUtf8Text(std::string_view word) {
  if (!isWellFormedUtf8(word)) return false;
  for (std::size_t i = 0; i < word.size();) {
    const std::optional<Utf8Character> c = decodeUtf8(word.substr(i));
    if (c->length == 2) return true;
    i += c->length;
  }
  return false;
}

using PlaceRef = std::shared_ptr<const SourcePlace>;

// A finding whose place may still be taking in the rest of its line.
struct PendingFinding {
  Finding finding;
  PlaceRef place;
  WarningKind kind = WarningKind::NulEnd;
};

Finding finished(PendingFinding pending) {
  Finding finding = std::move(pending.finding);
  const SourcePlace* place = pending.place.get();
  if (!place || place->line == 0) return finding;
  finding.line = place->line;
  finding.column = place->column;
  if (place->wordLength > 0) finding.endColumn = place->column + place->wordLength;
  SourceExcerpt excerpt = excerptOf(*place);
  finding.excerpt = Excerpt{std::move(excerpt.text), excerpt.caret};
  // A warning's note is about the same word: it stands at the warning's place.
  for (Finding& note : finding.notes) {
    if (note.line != 0) continue;
    note.line = finding.line;
    note.column = finding.column;
    note.endColumn = finding.endColumn;
    note.excerpt = finding.excerpt;
  }
  return finding;
}

struct CommandSeen {
  std::string word;
  PlaceRef place;
  PlaceRef endedBy;  // the blank or comment line that ended its block
};

// Collects the warnings of one translation, within the limits of a report, and remembers the
// last two command lines, which the notes about blocks need.
class Watcher final : public TranslationObserver {
 public:
  Watcher(SourceTracker& tracker, const std::string& file, const CheckOptions& options)
      : tracker_(tracker), file_(file), options_(options) {}

  void onCommand(const Reader& reader) override {
    previous = std::move(last);
    last = CommandSeen{std::string(reader.token()), tracker_.placeOfToken(), nullptr};
  }

  void onNumberStored(const Reader& reader, int stored, int bits) override {
    WrittenNumber written = readWrittenNumber(reader.token());
    if (!written.hasDigits)
      warn(reader, WarningKind::NoNumber, [] { return std::string(kNoNumber); });
    else if (written.value != stored)
      warn(reader, bits == 8 ? WarningKind::WrappedByte : WarningKind::WrappedWord, [&] {
        return formatMessage(bits == 8 ? kWrappedByte : kWrappedWord, {written.text, stored});
      });
  }

  void onWordCut(const Reader& reader, std::uint64_t length) override {
    // A word that begins with a NUL reads as no word at all, so nothing of it is cut: a run of
    // NUL bytes is the NUL's warning's to tell.
    if (options_.warnings && tracker_.placeOfToken()->atNul) return;
    warn(reader, WarningKind::WordCut, [&] {
      return formatMessage(
          kWordCut, {decimalText(static_cast<long long>(length)), static_cast<int>(kMaxWord)});
    });
  }

  void onLoadWithoutName(const Reader& reader) override {
    warn(reader, WarningKind::LoadWithoutName,
         [&] { return std::string(reader.atEndOfLine() ? kLoadAtLineEnd : kLoadAtInputEnd); });
  }

  void onTextStored(const Reader& reader) override { warnIfUtf8(reader, reader.token()); }

  void blockEnded() {
    if (last) last->endedBy = tracker_.placeOfToken();
  }

  // A word saved as UTF-8: a stored name, or a sequence word that is no code for that reason.
  void warnIfUtf8(const Reader& reader, std::string_view word) {
    if (!isUtf8Text(word)) return;
    if (warn(reader, WarningKind::Utf8Text, [] { return std::string(kUtf8Text); }))
      warnings.back().finding.notes.push_back(conversionNote());
  }

  // The NUL's warning, whose place is known once the translation has ended.
  void warnAt(PlaceRef place, const Reader& reader, WarningKind kind, std::string message) {
    if (!options_.warnings || !keep(place->line, kind)) return;
    add(std::move(place), reader, kind, std::move(message));
  }

  std::vector<PendingFinding> warnings;
  std::uint64_t leftOut = 0;
  std::optional<CommandSeen> last, previous;

 private:
  // The place and the message are made only for a warning that is kept.
  // True when the warning is kept.
  template <typename MakeMessage>
  bool warn(const Reader& reader, WarningKind kind, MakeMessage&& makeMessage) {
    if (!options_.warnings || !keep(tracker_.lineOfToken(), kind)) return false;
    add(tracker_.placeOfToken(), reader, kind, makeMessage());
    return true;
  }

  // Whether a warning of `kind` on `line` is reported: the first of its kind on its line,
  // within the limit of the file; the others are counted.
  bool keep(std::uint64_t line, WarningKind kind) {
    for (auto kept = warnings.rbegin(); kept != warnings.rend(); ++kept) {
      if (kept->place->line != line) break;
      if (kept->kind == kind) {
        ++kept->finding.moreOnLine;
        return false;
      }
    }
    if (warnings.size() < options_.maxWarnings) return true;
    ++leftOut;
    return false;
  }

  Finding conversionNote() const {
    Finding note;
    note.file = file_;
    note.severity = Severity::Note;
    note.message = std::string(kUtf8Conversion);
    return note;
  }

  void add(PlaceRef place, const Reader& reader, WarningKind kind, std::string message) {
    PendingFinding pending{{}, std::move(place), kind};
    pending.finding.file = file_;
    pending.finding.severity = Severity::Warning;
    pending.finding.message = std::move(message);
    pending.finding.command = reader.commandName;
    warnings.push_back(std::move(pending));
  }

  SourceTracker& tracker_;
  const std::string& file_;
  const CheckOptions& options_;
};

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

// The tokens of the line before `place`, as the reader splits them, the nearest first; at most
// `count`, and none that may go on before the part of the line the place keeps.
std::vector<std::string_view> tokensBefore(const SourcePlace& place, std::size_t count) {
  std::vector<std::string_view> tokens;
  for (const TextToken& token : prn::tokensBefore(place.before, place.before.size(), count)) {
    if (token.begin == 0 && !place.lineStartShown) break;
    tokens.push_back(token.text);
  }
  return tokens;
}

// Whether the entry a table reader refused began with a lone ";" where a code stands: the
// token refused, or the one before it on its line (the entry's code, when what followed it
// was wrong). A ";" after "=" is a width or a new code, not a code.
bool entryCodeIsLoneSemicolon(const SourcePlace& place) {
  const bool atSemicolon = place.wordLength == 1 && place.after.starts_with(';');
  std::vector<std::string_view> tokens = tokensBefore(place, 2);
  if (atSemicolon) return tokens.empty() || tokens[0] != "=";
  return !tokens.empty() && tokens[0] == ";" && (tokens.size() < 2 || tokens[1] != "=");
}

// The notes that explain an error the translation met while reading the commands.
class NoteFinder {
 public:
  NoteFinder(const Reader& reader, const Watcher& watcher, Fault fault, PlaceRef errorPlace)
      : reader_(reader),
        watcher_(watcher),
        fault_(fault),
        errorPlace_(std::move(errorPlace)),
        unknown_(fault == Fault::UnknownCommand) {}

  std::vector<PendingFinding> find() {
    noteByteOrderMark();
    noteBlockEnded();
    noteTabWord();
    noteCase();
    noteLoneSemicolon();
    return std::move(notes_);
  }

 private:
  // The command whose block the line may have been meant to continue: the one before the
  // line's own command, or the last one when the line's word was no command at all.
  const std::optional<CommandSeen>& blockOwner() const {
    return unknown_ ? watcher_.last : watcher_.previous;
  }

  // A block's keywords are read only at the start of a line, so a keyword line the block did
  // not take always follows a blank or comment line that ended it.
  void noteBlockEnded() {
    const std::optional<CommandSeen>& owner = blockOwner();
    if (!owner || (!unknown_ && !watcher_.last)) return;
    if (!ownsKeyword(owner->word, reader_.commandName)) return;
    PlaceRef line = owner->endedBy ? owner->endedBy : unknown_ ? errorPlace_ : watcher_.last->place;
    add(std::move(line), std::string(kBlockEnded));
  }

  // The mark is looked for in the word, not in the place's window: that fills in as the text
  // streams on, and may hold less than the mark yet when it arrives in small pieces.
  void noteByteOrderMark() {
    if (unknown_ && errorPlace_->offset == 0 && reader_.token().starts_with(kUtf8ByteOrderMark))
      add(errorPlace_, std::string(kByteOrderMark));
  }

  void noteTabWord() {
    if (reader_.token().starts_with('\t')) add(errorPlace_, std::string(kTabWord));
  }

  void noteCase() {
    std::string_view word = reader_.token();
    std::string upper = upperCase(word);
    if (upper == word) return;
    if (fault_ == Fault::BadMnemonic) {
      if (lookUpMnemonic(upper) >= 0)
        add(errorPlace_,
            formatMessage(kMnemonicCase, {withoutPadding(word), withoutPadding(upper)}));
      return;
    }
    // A word inside a line that spells a keyword is no keyword line.
    if (!errorPlace_->firstWordOfLine) return;
    if (findCommand(upper)) {
      add(errorPlace_, formatMessage(kCommandCase, {word, upper}));
      return;
    }
    // A keyword ends its own block when misspelt, or reaches the dispatcher after it.
    std::string_view block = unknown_ ? (blockOwner() ? std::string_view(blockOwner()->word) : "")
                                      : std::string_view(reader_.commandName);
    if (!block.empty() && ownsKeyword(block, upper))
      add(errorPlace_, formatMessage(kKeywordCase, {word, block, upper}));
  }

  void noteLoneSemicolon() {
    if (fault_ == Fault::TableEntry && entryCodeIsLoneSemicolon(*errorPlace_))
      add(errorPlace_, std::string(kLoneSemicolon));
  }

  void add(PlaceRef place, std::string message) {
    PendingFinding note{{}, std::move(place)};
    note.finding.severity = Severity::Note;
    note.finding.message = std::move(message);
    notes_.push_back(std::move(note));
  }

  const Reader& reader_;
  const Watcher& watcher_;
  Fault fault_;
  PlaceRef errorPlace_;
  bool unknown_;
  std::vector<PendingFinding> notes_;
};

Finding fileFinding(const std::string& file, Severity severity, std::string message) {
  Finding finding;
  finding.file = file;
  finding.severity = severity;
  finding.message = std::move(message);
  return finding;
}

// The error of a file that could not be read through, with the system's reason.
Finding unreadableFinding(const std::string& file, std::string message,
                          std::string_view explanation, const std::string& reason) {
  Finding error = fileFinding(file, Severity::Error, std::move(message));
  if (!reason.empty())
    error.notes.push_back(fileFinding(file, Severity::Note, formatMessage(explanation, {reason})));
  return error;
}

// An error of the translation, kept until its place and those of its notes are complete.
struct PendingError {
  PendingFinding error;
  std::vector<PendingFinding> notes;
};

// The errors of a run that reads on after each: the first of them, up to the limit of a
// report, with their places and notes; the rest only counted, so that a file of nothing but
// errors is checked in memory that does not grow with it.
class ErrorCollector final : public RecoveryListener {
 public:
  ErrorCollector(SourceTracker& tracker, Watcher& watcher, const Reader& reader,
                 const std::string& file, const CheckOptions& options)
      : tracker_(tracker), watcher_(watcher), reader_(reader), file_(file), options_(options) {}

  void onError(const Diagnostic& diagnostic) override { add(diagnostic, false); }

  void onBlockEnded(const Reader&) override { watcher_.blockEnded(); }

  void onIncomplete(const Diagnostic& diagnostic) override { add(diagnostic, true); }

  // An error at the reader's token, where notes can explain it, or one of the checks of the
  // whole description, which find what is missing at its end.
  void add(const Diagnostic& diagnostic, bool atTextEnd) {
    ++count_;
    // A letter saved as UTF-8 is two bytes, which no sequence reads as a code.
    if (diagnostic.fault() == Fault::BadMnemonic)
      watcher_.warnIfUtf8(reader_, withoutPadding(reader_.token()));
    if (options_.maxErrors != 0 && errors_.size() >= options_.maxErrors) {
      ++leftOut_;
      return;
    }
    PendingError error;
    error.error.place = atTextEnd ? tracker_.placeOfTextEnd() : tracker_.placeOfToken();
    if (!atTextEnd)
      error.notes = NoteFinder(reader_, watcher_, diagnostic.fault(), error.error.place).find();
    Finding& finding = error.error.finding;
    finding.file = file_;
    finding.message = messageOf(diagnostic);
    finding.command = diagnostic.command().value_or("");
    errors_.push_back(std::move(error));
  }

  bool any() const { return count_ > 0; }
  std::uint64_t leftOut() const { return leftOut_; }

  // The errors with their places complete, in the order met.
  void finishInto(std::vector<Finding>& findings) {
    for (PendingError& error : errors_) {
      Finding finding = finished(std::move(error.error));
      for (PendingFinding& note : error.notes) {
        Finding explained = finished(std::move(note));
        explained.file = file_;
        finding.notes.push_back(std::move(explained));
      }
      findings.push_back(std::move(finding));
    }
  }

 private:
  SourceTracker& tracker_;
  Watcher& watcher_;
  const Reader& reader_;
  const std::string& file_;
  const CheckOptions& options_;
  std::vector<PendingError> errors_;
  std::uint64_t count_ = 0, leftOut_ = 0;
};

}  // namespace

FileReport checkDescription(const std::string& name, RawInput& input, const CheckOptions& options) {
  FileReport report;
  report.file = name;
  DosTextStream stream(input);
  Translation t(stream, name);
  SourceTracker tracker(stream, t.reader);
  Watcher watcher(tracker, name, options);
  ErrorCollector errors(tracker, watcher, t.reader, name, options);
  t.reader.observer = &watcher;
  initDriverImage(t.image);
  bool commandsRead = false;
  try {
    readCommandsRecovering(t, errors);
    commandsRead = true;
    // What the writer refuses is about a whole driver, which a description with an error is
    // not.
    if (!errors.any()) translatedDriver(t);  // its refusals only: no byte is made
  } catch (const Diagnostic& diagnostic) {
    if (diagnostic.fault() == Fault::UnreadableInput) {
      report.unreadable = true;
      report.findings.push_back(
          unreadableFinding(name, messageOf(diagnostic), kReadFailed, stream.failureReason()));
    } else {
      errors.add(diagnostic, commandsRead);
    }
  }
  report.hasError = report.unreadable || errors.any();
  t.reader.observer = nullptr;
  // The translation stopped at an empty token before the end of the text: a word that begins
  // with a NUL, which acts as the end.
  PlaceRef nul;
  if (!report.unreadable && t.reader.atEmpty() && t.reader.tokenOffset() < stream.offset())
    nul = tracker.placeOfToken();
  const bool hidden = tracker.finish(nul ? std::optional(nul->offset) : std::nullopt);
  if (nul && nul->atNul && hidden)
    watcher.warnAt(nul, t.reader, WarningKind::NulEnd, std::string(kNulEnd));

  std::vector<Finding> findings;
  for (PendingFinding& warning : watcher.warnings) findings.push_back(finished(std::move(warning)));
  errors.finishInto(findings);
  // A read error already holds its place in the report: the warnings before it come first.
  findings.insert(findings.end(), std::make_move_iterator(report.findings.begin()),
                  std::make_move_iterator(report.findings.end()));
  report.findings = std::move(findings);
  report.warningsLeftOut = watcher.leftOut;
  report.errorsLeftOut = errors.leftOut();
  return report;
}

FileReport unopenedDescription(const std::string& name, const OpenFailure& failure) {
  FileReport report;
  report.file = name;
  report.hasError = report.unreadable = true;
  report.findings.push_back(
      unreadableFinding(name, formatMessage("Cannot find printer driver '%s'", {name}),
                        kUnreadableFile, failure.exists ? failure.reason : std::string()));
  return report;
}

FileReport checkDescriptionBytes(const std::string& name, std::string_view description,
                                 const CheckOptions& options) {
  MemoryInput input(description);
  return checkDescription(name, input, options);
}

bool checkBytes(const std::string& name, std::string_view description, std::string& out) {
  FileReport report = checkDescriptionBytes(name, description);
  appendTextReport(out, report);
  return !report.hasError;
}

}  // namespace prn
