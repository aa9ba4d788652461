// After an error the check reads on: each fault of a description is reported as it is when it
// is the only one, and nothing else is.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "check/check.h"
#include "check/report.h"
#include "decompile/description_generator.h"
#include "front/observer.h"
#include "translate/run.h"

namespace prn {
namespace {

// The lines of a description, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

struct CommandLine {
  std::size_t line;  // from 0
  std::string word;
};

// The commands a translation dispatches at the start of their lines.
class CommandFinder final : public TranslationObserver {
 public:
  void onCommand(const Reader& reader) override {
    if (reader.firstWordOfLine())
      commands.push_back(
          {static_cast<std::size_t>(reader.tokenLine() - 1), std::string(reader.token())});
  }
  void onNumberStored(const Reader&, int, int) override {}
  void onWordCut(const Reader&, std::uint64_t) override {}
  void onLoadWithoutName(const Reader&) override {}
  void onTextStored(const Reader&) override {}
  std::vector<CommandLine> commands;
};

std::vector<CommandLine> commandLinesOf(const std::string& text) {
  MemoryInput input(text);
  DosTextStream stream(input);
  Translation t(stream, "");
  initDriverImage(t.image);
  CommandFinder finder;
  t.reader.observer = &finder;
  readCommands(t);
  return finder.commands;
}

// A fault of one command, made on the line that begins it: what that line becomes, and how
// many lines it adds. Each stays inside its command: what the command left unread does not
// change how the commands after it are read.
struct FaultKind {
  std::string_view command;
  std::string (*make)(const std::string& line);
  std::size_t addedLines;
  // A misspelt command word is read as a command's only after a command of one line: after a
  // block's error, the check reads on at the next command word.
  bool afterOneLineCommand = false;
};

// The line with `text` put right after its command word.
std::string afterWord(const std::string& line, std::string_view word, std::string_view text) {
  std::string out = line;
  out.insert(out.find(word) + word.size(), text);
  return out;
}

const FaultKind kFaultKinds[] = {
    {"INIT", [](const std::string& l) { return afterWord(l, "INIT", " qqq"); }, 0},  // no code
    {"INIT",  // a misspelt command word
     [](const std::string& l) {
       std::string out = l;
       return out.replace(out.find("INIT"), 4, "INTI");
     },
     0, true},
    {"INITIAL", [](const std::string&) { return std::string("INITIAL nosuch\n"); }, 0},
    {"FONT", [](const std::string& l) { return l + " TRANSLATION\n"; }, 1},
    {"GRAPHICS", [](const std::string& l) { return l + " DENSITY x\n"; }, 1},
    {"HORIZONTAL", [](const std::string& l) { return l + " HMI x\n"; }, 1},
    {"VERTICAL", [](const std::string& l) { return l + " VMI x\n"; }, 1},
    {"UNDERLINE", [](const std::string& l) { return l + " BIT x\n"; }, 1},
    {"PRINT", [](const std::string& l) { return l + " ON qqq\n"; }, 1},
    {"ASSIGNMENT", [](const std::string& l) { return l + " F0 nosuch\n"; }, 1},
    {"PASS", [](const std::string& l) { return afterWord(l, "PASS", " Z=1"); }, 0},
};

// A part every driver needs, taken out whole: every line of its commands left blank, so that
// the lines after it keep their numbers. In the order the end of the text reports them.
struct MissingPart {
  std::vector<std::string_view> commands;
  std::string_view message;
};

const MissingPart kMissingParts[] = {
    {{"SCAN", "PASS"}, "No PASS definition"},
    // With scans, its ON and MAX are missing too, but they are the block's own.
    {{"GRAPHICS"}, "GRAPHICS DENSITY undefined"},
    {{"VERTICAL"}, "No VERTICAL definition"},
    {{"ASSIGNMENT"}, "No any ASSIGNMENT"},
};

struct ChosenFault {
  std::size_t line;
  const FaultKind* kind;         // null for a missing part
  std::size_t previousLine = 0;  // of the command before
  // The end of the text follows it, or only LOAD lines, which a failed font takes as its own.
  bool onLastCommand = false;
  const MissingPart* missing = nullptr;
  std::vector<std::size_t> blanked = {};  // the lines of a missing part
};

// Two misspelt command words in a row are one unknown word, whose lines the second belongs to.
bool misspeltInARow(const ChosenFault& a, const ChosenFault& b) {
  return a.kind && b.kind && a.kind->afterOneLineCommand && b.kind->afterOneLineCommand &&
         (a.previousLine == b.line || b.previousLine == a.line);
}

bool blanks(const ChosenFault& f, std::size_t line) {
  return std::find(f.blanked.begin(), f.blanked.end(), line) != f.blanked.end();
}

bool onlyLoadsAfter(const std::vector<CommandLine>& commands, std::size_t i) {
  return std::all_of(commands.begin() + static_cast<std::ptrdiff_t>(i) + 1, commands.end(),
                     [](const CommandLine& c) { return c.word == "LOAD"; });
}

// Whether two faults can stand in one text, each still reported as it is alone: apart, and
// the end of the text, where missing parts are reported, as it is with either alone.
bool compatible(const ChosenFault& a, const ChosenFault& b) {
  return a.line != b.line && !misspeltInARow(a, b) && !blanks(a, b.line) && !blanks(b, a.line) &&
         !(a.missing && b.onLastCommand) && !(b.missing && a.onLastCommand);
}

// The missing part taken out of `commands`: null when the description's last command is one
// of it, since what is reported at the end would then stand elsewhere.
std::optional<ChosenFault> missingPartOf(const MissingPart& part,
                                         const std::vector<CommandLine>& commands) {
  ChosenFault fault{0, nullptr};
  fault.missing = &part;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (std::find(part.commands.begin(), part.commands.end(), commands[i].word) ==
        part.commands.end())
      continue;
    if (i + 1 == commands.size()) return std::nullopt;
    if (fault.blanked.empty()) fault.line = commands[i].line;
    for (std::size_t line = commands[i].line; line < commands[i + 1].line; ++line)
      fault.blanked.push_back(line);
  }
  if (fault.blanked.empty()) return std::nullopt;
  return fault;
}

std::string withFaults(const std::vector<std::string>& lines,
                       const std::vector<ChosenFault>& faults) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::any_of(faults.begin(), faults.end(),
                    [&](const ChosenFault& f) { return blanks(f, i); })) {
      text += "\n";
      continue;
    }
    auto fault = std::find_if(faults.begin(), faults.end(),
                              [&](const ChosenFault& f) { return f.kind && f.line == i; });
    // A last line without its line end keeps it, so that what the fault adds stands apart.
    std::string line = lines[i].ends_with('\n') ? lines[i] : lines[i] + "\n";
    text += fault == faults.end() ? lines[i] : fault->kind->make(line);
  }
  return text;
}

using ErrorLine = std::tuple<std::uint64_t, std::uint64_t, std::string, std::string>;

std::vector<ErrorLine> errorsOf(const std::string& text) {
  CheckOptions options;
  options.maxErrors = 0;
  std::vector<ErrorLine> errors;
  for (const Finding& finding : checkDescriptionBytes("d.txt", text, options).findings)
    if (finding.severity == Severity::Error)
      errors.emplace_back(finding.line, finding.column, finding.message,
                          finding.command.value_or("(none)"));
  return errors;
}

std::string repeated(std::string_view line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// Each error and note line of the text report, without the file and the excerpts.
std::vector<std::string> errorLines(const std::string& text) {
  std::vector<std::string> lines;
  const auto add = [&](const Finding& finding) {
    lines.push_back(std::to_string(finding.line) + ":" + std::to_string(finding.column) + " " +
                    (finding.severity == Severity::Note ? "note: " : "") + findingMessage(finding));
  };
  for (const Finding& finding : checkDescriptionBytes("d.txt", text, {false}).findings) {
    add(finding);
    for (const Finding& note : finding.notes) add(note);
  }
  return lines;
}

constexpr std::string_view kNoFont = "No any font definition";
constexpr std::string_view kNoInitial = "No INITIAL font";
constexpr std::string_view kNoPass = "No PASS definition";
constexpr std::string_view kNoDensity = "GRAPHICS DENSITY undefined";
constexpr std::string_view kNoVertical = "No VERTICAL definition";
constexpr std::string_view kNoAssignment = "No any ASSIGNMENT";
const std::vector<std::string_view> kNothingAfterAFont = {kNoInitial, kNoPass, kNoDensity,
                                                          kNoVertical, kNoAssignment};
const std::vector<std::string_view> kNothing = {kNoFont,    kNoInitial,  kNoPass,
                                                kNoDensity, kNoVertical, kNoAssignment};

// `errors`, then those of the parts a driver needs that the text lacks, at its end `at`
// ("line:column", the line feed of its last line) and in its last command.
std::vector<std::string> thenMissing(std::vector<std::string> errors, std::string_view at,
                                     std::string_view command,
                                     const std::vector<std::string_view>& missing) {
  for (std::string_view message : missing)
    errors.push_back(std::string(at) + " " + std::string(message) + " (in " + std::string(command) +
                     " command)");
  return errors;
}

struct RecoveryCase {
  const char* name;
  std::string text;
  std::vector<std::string> errors;
};

void PrintTo(const RecoveryCase& c, std::ostream* out) {
  *out << c.name;
}

class RecoveryCases : public testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryCases, ReportTheErrorsOfSeparateCommands) {
  EXPECT_EQ(errorLines(GetParam().text), GetParam().errors);
}

// What a failed command still counts as, and where the check reads on after it.
INSTANTIATE_TEST_SUITE_P(
    Recovery, RecoveryCases,
    testing::Values(
        RecoveryCase{
            "a failed font is still a font that INITIAL, ASSIGNMENT and RECODE name",
            "FONT a\n TRANSLATION\nFONT b\n FIRST 65\n LAST 66\n WIDTH 1\n"
            " RECODE 65=a 66\nINITIAL a\nASSIGNMENT s\n F1 a\n",
            thenMissing({"2:13 TRANSLATION not yet implemented in font 'a' (in FONT command)"},
                        "10:6", "ASSIGNMENT", {kNoPass, kNoDensity, kNoVertical})},
        RecoveryCase{"a failed block is still defined",
                     "GRAPHICS\n DENSITY x\nGRAPHICS\n DENSITY 1\n",
                     thenMissing({"2:10 Bad value for DENSITY (in GRAPHICS command)",
                                  "3:1 GRAPHICS duplicated (in GRAPHICS command)"},
                                 "4:11", "GRAPHICS",
                                 {kNoFont, kNoInitial, kNoPass, kNoVertical, kNoAssignment})},
        RecoveryCase{"a failed ASSIGNMENT is still there; without GRAPHICS its ON and MAX are "
                     "not missing on their own",
                     "FONT a\n WIDTH 1\nINITIAL a\n"
                     "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1\n"
                     "PASS N=1 Q=1\nP1 V=1 S=0\nVERTICAL\n MOVEMENT LF\n VMI 6\n MAX 66\n"
                     "ASSIGNMENT s\n F0 nosuch\n",
                     thenMissing({"13:5 Undefined font 'nosuch' in ASSIGNMENT 's' (in ASSIGNMENT "
                                  "command)"},
                                 "13:11", "ASSIGNMENT", {kNoDensity})},
        RecoveryCase{
            "a GRAPHICS block read whole without its DENSITY still lacks its ON",
            "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1\n"
            "GRAPHICS\n MAX 1\nVERTICAL\n MOVEMENT LF\n VMI 6\n MAX 66\n",
            thenMissing({"5:1 No GRAPHICS DENSITY (in GRAPHICS command)"}, "8:8", "VERTICAL",
                        {kNoFont, kNoInitial, kNoPass, "No GRAPHICS ON escape sequence",
                         kNoAssignment})},
        RecoveryCase{
            "a failed INITIAL is there without a font", "INITIAL a\n",
            thenMissing({"1:9 No font 'a' declared as initial (in INITIAL command)"}, "1:10",
                        "INITIAL", {kNoFont, kNoPass, kNoDensity, kNoVertical, kNoAssignment})},
        RecoveryCase{"a failed PASS is still there",
                     "PASS Z=1\n P1 V=8 S=0\nPASS N=1 Q=1\n P1 V=8 S=0\n",
                     thenMissing({"1:6 Bad parameter 'Z' (in PASS command)",
                                  "3:1 Duplicated PASS definition (in PASS command)"},
                                 "4:12", "PASS",
                                 {kNoFont, kNoInitial, kNoDensity, kNoVertical, kNoAssignment})},
        RecoveryCase{"a failed INITIAL leaves an initial font for the assignments",
                     "FONT a\n WIDTH 1\nINITIAL b\nASSIGNMENT s\n F1 a\n",
                     thenMissing({"3:9 No font 'b' declared as initial (in INITIAL command)"},
                                 "5:6", "ASSIGNMENT", {kNoPass, kNoDensity, kNoVertical})},
        RecoveryCase{
            "after a command of one line the next line is read, whatever it is",
            "INIT esc\ninit ESC\n",
            thenMissing({"1:6 Bad ASCII code mnemonics 'esc' (in INIT command)",
                         "1:6 note: control-code names are upper case: 'esc' is no name, 'ESC' is",
                         "2:1 Unknown command (in init command)",
                         "2:1 note: command words are upper case: 'init' is no command, 'INIT' is"},
                        "2:9", "init", kNothing)},
        RecoveryCase{
            "after an unknown word, the lines up to the next command word are its",
            "FOMT a\n WIDTH 1\n\n LAST 3\nINIT esc\n",
            thenMissing({"1:1 Unknown command (in FOMT command)",
                         "5:6 Bad ASCII code mnemonics 'esc' (in INIT command)",
                         "5:6 note: control-code names are upper case: 'esc' is no name, 'ESC' is"},
                        "5:9", "INIT", kNothing)},
        RecoveryCase{
            "a failed font's LOAD line is no LOAD command, even past a blank line",
            "FONT a\n TRANSLATION\n\n LOAD f.BIN\n WIDTH 1\nINIT esc\n",
            thenMissing({"2:13 TRANSLATION not yet implemented in font 'a' (in FONT command)",
                         "6:6 Bad ASCII code mnemonics 'esc' (in INIT command)",
                         "6:6 note: control-code names are upper case: 'esc' is no name, 'ESC' is"},
                        "6:9", "INIT", kNothingAfterAFont)},
        RecoveryCase{"a block that ends without a part it needs is over: what follows is read",
                     "FONT a\n FIRST 1\n\n LOAD f.BIN\n WIDTH 1\n",
                     thenMissing({"3:1 WIDTH not defined in font 'a' (in FONT command)",
                                  "5:2 Unknown command (in WIDTH command)"},
                                 "5:9", "WIDTH", kNothingAfterAFont)},
        RecoveryCase{
            "the blank line that ended a failed block is the note's",
            "FONT a\n FIRST 1\n\n WIDTH 1\n",
            thenMissing(
                {"3:1 WIDTH not defined in font 'a' (in FONT command)",
                 "4:2 Unknown command (in WIDTH command)",
                 "3:1 note: a blank or comment line ends the block; this line was read as a "
                 "new command"},
                "4:9", "WIDTH", kNothingAfterAFont)},
        RecoveryCase{
            "the misspelt keyword that ended a block is the block's",
            "FONT a\n width 12\nFOO\nINIT esc\n",
            thenMissing(
                {"2:2 WIDTH not defined in font 'a' (in FONT command)",
                 "2:2 note: keywords are upper case: 'width' is no keyword of FONT, 'WIDTH' is",
                 "4:6 Bad ASCII code mnemonics 'esc' (in INIT command)",
                 "4:6 note: control-code names are upper case: 'esc' is no name, 'ESC' is"},
                "4:9", "INIT", kNothingAfterAFont)},
        RecoveryCase{
            "a failed block's keyword that is a command word is the block's",
            "UNDERLINE\n ON esc\n PASS 1\n",
            thenMissing({"2:5 Bad ASCII code mnemonics 'esc' (in UNDERLINE command)",
                         "2:5 note: control-code names are upper case: 'esc' is no name, 'ESC' is"},
                        "3:8", "UNDERLINE", kNothing)},
        RecoveryCase{"a full table ends the check",
                     repeated("LOAD f.BIN\n", 20) + "INIT esc\n",
                     {"20:1 Too many LOAD's (in LOAD command)"}}));

TEST(Recovery, EveryFaultIsReportedAsItIsAloneAndNothingElse) {
  std::mt19937 random(25);
  int checked = 0, withMissingPart = 0;
  for (std::uint64_t seed = 1; seed <= 600; ++seed) {
    const std::string description = test::generateDescription(seed);
    const std::vector<std::string> lines = linesOf(description);
    // Where each kind of fault can go: its command's lines, each command once.
    std::vector<ChosenFault> candidates;
    const std::vector<CommandLine> commands = commandLinesOf(description);
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const bool afterOneLine =
          i > 0 && (commands[i - 1].word == "INIT" || commands[i - 1].word == "INITIAL");
      for (const FaultKind& kind : kFaultKinds)
        if (kind.command == commands[i].word && (afterOneLine || !kind.afterOneLineCommand))
          candidates.push_back({commands[i].line, &kind, i > 0 ? commands[i - 1].line : 0,
                                onlyLoadsAfter(commands, i)});
    }
    for (const MissingPart& part : kMissingParts)
      if (std::optional<ChosenFault> fault = missingPartOf(part, commands))
        candidates.push_back(*fault);
    std::shuffle(candidates.begin(), candidates.end(), random);
    std::vector<ChosenFault> faults;
    const std::size_t wanted = 2 + random() % 4;
    for (const ChosenFault& candidate : candidates)
      if (faults.size() < wanted &&
          std::all_of(faults.begin(), faults.end(),
                      [&](const ChosenFault& f) { return compatible(f, candidate); }))
        faults.push_back(candidate);
    if (faults.size() < 2) continue;
    std::sort(faults.begin(), faults.end(),
              [](const ChosenFault& a, const ChosenFault& b) { return a.line < b.line; });

    // Each alone, on the lines of the description with all of them: the faults before it add
    // their lines. The missing parts come last, at the end of the text, in their order.
    std::vector<ErrorLine> alone, atEnd;
    std::size_t added = 0;
    for (const ChosenFault& fault : faults) {
      const std::string text = withFaults(lines, {fault});
      std::vector<ErrorLine> errors = errorsOf(text);
      ASSERT_EQ(errors.size(), 1u)
          << testing::PrintToString(text) << testing::PrintToString(errors);
      if (fault.missing) {
        EXPECT_EQ(std::get<2>(errors[0]), fault.missing->message);
        atEnd.push_back(errors[0]);
        continue;
      }
      std::get<0>(errors[0]) += added;
      alone.push_back(errors[0]);
      added += fault.kind->addedLines;
    }
    for (const MissingPart& part : kMissingParts)
      for (ErrorLine& error : atEnd)
        if (std::get<2>(error) == part.message) {
          std::get<0>(error) += added;
          alone.push_back(error);
        }
    const std::string all = withFaults(lines, faults);
    EXPECT_EQ(errorsOf(all), alone) << testing::PrintToString(all);
    ++checked;
    if (!atEnd.empty()) ++withMissingPart;
  }
  EXPECT_GT(checked, 450);  // the generator gives most descriptions room for two faults
  EXPECT_GT(withMissingPart, 100);
}

}  // namespace
}  // namespace prn
