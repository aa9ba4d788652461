// After an error the check reads on: each fault of a description is reported as it is when it
// is the only one, and nothing else is.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "check/check.h"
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
    {"ASSIGNMENT", [](const std::string& l) { return l + " F0 nosuch\n"; }, 1},
    {"PASS", [](const std::string& l) { return afterWord(l, "PASS", " Z=1"); }, 0},
};

struct ChosenFault {
  std::size_t line;
  const FaultKind* kind;
  std::size_t previousLine = 0;  // of the command before
};

// Two misspelt command words in a row are one unknown word, whose lines the second belongs to.
bool misspeltInARow(const ChosenFault& a, const ChosenFault& b) {
  return a.kind->afterOneLineCommand && b.kind->afterOneLineCommand &&
         (a.previousLine == b.line || b.previousLine == a.line);
}

std::string withFaults(const std::vector<std::string>& lines,
                       const std::vector<ChosenFault>& faults) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto fault = std::find_if(faults.begin(), faults.end(),
                              [&](const ChosenFault& f) { return f.line == i; });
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

TEST(Recovery, EveryFaultIsReportedAsItIsAloneAndNothingElse) {
  std::mt19937 random(25);
  int checked = 0;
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
          candidates.push_back({commands[i].line, &kind, i > 0 ? commands[i - 1].line : 0});
    }
    std::shuffle(candidates.begin(), candidates.end(), random);
    std::vector<ChosenFault> faults;
    const std::size_t wanted = 2 + random() % 4;
    for (const ChosenFault& candidate : candidates)
      if (faults.size() < wanted &&
          std::none_of(faults.begin(), faults.end(), [&](const ChosenFault& f) {
            return f.line == candidate.line || misspeltInARow(f, candidate);
          }))
        faults.push_back(candidate);
    if (faults.size() < 2) continue;
    std::sort(faults.begin(), faults.end(),
              [](const ChosenFault& a, const ChosenFault& b) { return a.line < b.line; });

    // Each alone, on the lines of the description with all of them: the faults before it add
    // their lines.
    std::vector<ErrorLine> alone;
    std::size_t added = 0;
    for (const ChosenFault& fault : faults) {
      const std::string text = withFaults(lines, {fault});
      std::vector<ErrorLine> errors = errorsOf(text);
      ASSERT_EQ(errors.size(), 1u)
          << testing::PrintToString(text) << testing::PrintToString(errors);
      std::get<0>(errors[0]) += added;
      alone.push_back(errors[0]);
      added += fault.kind->addedLines;
    }
    const std::string all = withFaults(lines, faults);
    EXPECT_EQ(errorsOf(all), alone) << testing::PrintToString(all);
    ++checked;
  }
  EXPECT_GT(checked, 450);  // the generator gives most descriptions room for two faults
}

}  // namespace
}  // namespace prn
