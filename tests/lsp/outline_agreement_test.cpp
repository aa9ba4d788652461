// The outline is held to the translator: its first unknown word is exactly where the translation
// stops with "Unknown command", and a description that translates has none. Over the fixture
// descriptions, the example and generated ones, each as it is and mutated the ways a person
// breaks a description: lines swapped, deleted or doubled, a blank line, a tab or a NUL put in,
// a word lower-cased, deleted or replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "decompile/description_generator.h"
#include "front/lexical.h"
#include "lsp/outline.h"
#include "platform/text_input.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn::lsp {
namespace {

// What the translator reads of a description: carriage returns dropped, nothing from a Ctrl-Z.
std::string dosText(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  return text;
}

std::optional<std::size_t> firstUnknownWord(std::string_view text) {
  std::vector<std::size_t> lineStarts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') lineStarts.push_back(i + 1);
  for (const Word& word : outlineOf(text, lineStarts).words)
    if (word.role == WordRole::Unknown) return word.begin;
  return std::nullopt;
}

// Where the translation stops, or nothing when it writes a driver.
struct Stop {
  Fault fault;
  std::size_t offset;
  std::string message;
};

std::optional<Stop> translationStop(std::string_view text) {
  MemoryInput input(text);
  DosTextStream stream(input);
  Translation t(stream, "");
  initDriverImage(t.image);
  try {
    translateDescription(t);
    writeTranslatedDriver(t);
  } catch (const Diagnostic& diagnostic) {
    return Stop{diagnostic.fault(), static_cast<std::size_t>(t.reader.tokenOffset()),
                diagnostic.text()};
  }
  return std::nullopt;
}

// How the outline disagrees with the translator on `bytes`; "" when it does not.
std::string disagreement(std::string_view bytes) {
  const std::string text = dosText(bytes);
  const std::optional<std::size_t> unknown = firstUnknownWord(text);
  const std::optional<Stop> stop = translationStop(text);
  auto at = [&](std::size_t offset) { return "offset " + std::to_string(offset); };
  if (!stop)
    return unknown ? "translates, but the outline has an unknown word at " + at(*unknown) : "";
  if (stop->fault == Fault::UnknownCommand) {
    if (unknown == stop->offset) return "";
    return "the translation stops at an unknown command at " + at(stop->offset) +
           ", the outline's first unknown word is " + (unknown ? "at " + at(*unknown) : "none");
  }
  // Past another error the outline may go its own way.
  if (unknown && *unknown < stop->offset)
    return "the translation stops with '" + stop->message + "' at " + at(stop->offset) +
           ", after the outline's unknown word at " + at(*unknown);
  return "";
}

// Breaks a description as an edit might.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  std::string mutate(std::string_view text) {
    std::vector<std::string> lines = linesOf(text);
    const int edits = pick(1, 3);
    for (int i = 0; i < edits; ++i) edit(lines);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }

 private:
  static std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::size_t pickIndex(std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(rng_);
  }

  void edit(std::vector<std::string>& lines) {
    if (lines.empty()) lines.emplace_back();
    const std::size_t at = pickIndex(lines.size());
    std::string& line = lines[at];
    const std::vector<TextToken> words = tokensOf(line);
    switch (pick(0, 9)) {
      case 9:
        // A NUL that begins a word: the reader's empty token.
        line.insert(words.empty() ? 0 : words[pickIndex(words.size())].begin, 1, '\0');
        break;
      case 0:
        std::swap(line, lines[pickIndex(lines.size())]);
        break;
      case 1:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 2:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        break;
      case 3:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "");
        break;
      case 4:
        line.insert(words.empty() ? 0 : words[pickIndex(words.size())].begin, "\t");
        break;
      case 5:
        if (!words.empty()) {
          const TextToken& word = words[pickIndex(words.size())];
          for (std::size_t i = word.begin; i < word.end; ++i)
            if (line[i] >= 'A' && line[i] <= 'Z') line[i] = static_cast<char>(line[i] - 'A' + 'a');
        }
        break;
      case 6:
        if (!words.empty()) {
          const TextToken& word = words[pickIndex(words.size())];
          line.erase(word.begin, word.end - word.begin);
        }
        break;
      default:
        // A word of another line, or a word of the language, in the place of one of this line.
        if (!words.empty()) {
          const TextToken& word = words[pickIndex(words.size())];
          line.replace(word.begin, word.end - word.begin, replacement(lines));
        }
        break;
    }
  }

  std::string replacement(const std::vector<std::string>& lines) {
    static constexpr std::string_view kWords[] = {
        "INIT",    "LOAD", "PRINT", "FONT", "SCAN", "PASS", "GRAPHICS", "ASSIGNMENT",
        "INITIAL", "ON",   "WIDTH", "MAX",  "F3",   "F9",   "=",        "RECODE",
        ";",       "65",   "S1",    "P1",   "N=1",  "LF"};
    if (pick(0, 1) == 0) return std::string(kWords[pickIndex(std::size(kWords))]);
    const std::vector<TextToken> words = tokensOf(lines[pickIndex(lines.size())]);
    return words.empty() ? std::string("=") : std::string(words[pickIndex(words.size())].text);
  }

  std::mt19937_64 rng_;
};

// More rounds by hand: PRN_OUTLINE_ROUNDS=50 runs fifty times as many mutations.
int rounds() {
  const char* value = std::getenv("PRN_OUTLINE_ROUNDS");
  return value ? std::max(1, std::atoi(value)) : 1;
}

// Checks `description` and `mutations` broken copies of it; a failure shows the input.
void checkWithMutations(const std::string& description, int mutations, std::uint64_t seed,
                        const std::string& origin) {
  Mutator mutator(seed);
  for (int i = 0; i <= mutations; ++i) {
    const std::string input = i == 0 ? description : mutator.mutate(description);
    const std::string fault = disagreement(input);
    if (!fault.empty())
      ADD_FAILURE() << origin << ", mutation " << i << ": " << fault << "\n" << input;
  }
}

TEST(OutlineAgreement, FixturesAndTheirMutations) {
  const std::vector<std::string> descriptions = test::fixtureDescriptions();
  ASSERT_FALSE(descriptions.empty());
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    checkWithMutations(descriptions[i], 20 * rounds(), i, "fixture " + std::to_string(i));
}

TEST(OutlineAgreement, GeneratedDescriptionsAndTheirMutations) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed)
    checkWithMutations(test::generateDescription(seed), 6 * rounds(), seed,
                       "seed " + std::to_string(seed));
}

// The check itself finds a disagreement: a blank line ends a block, so the keyword after it is
// no command to the translator.
TEST(OutlineAgreement, TheCheckSeesWhereTheTranslatorStops) {
  EXPECT_EQ(disagreement("FONT a\nWIDTH 3\n\nWIDTH 4\n"), "");
  EXPECT_EQ(translationStop("FONT a\nWIDTH 3\n\nWIDTH 4\n")->offset, 16u);
  EXPECT_EQ(firstUnknownWord("FONT a\nWIDTH 3\n\nWIDTH 4\n"), 16u);
}

}  // namespace
}  // namespace prn::lsp
