// The editor files list the language's words by hand, since they cannot read the translator's
// tables: these tests hold each list to the tables, so a word added to the language or a slip
// in one list fails here, naming the file, the list and the words missing or extra.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/mnemonics.h"
#include "translate/commands.h"

namespace prn {
namespace {

using Words = std::set<std::string, std::less<>>;

std::string readSource(const std::string& relative) {
  std::ifstream in(std::filesystem::path(PRN_SOURCE_DIR) / relative, std::ios::binary);
  EXPECT_TRUE(in) << relative << " cannot be read";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isWordChar(char c) {
  return isUpper(c) || (c >= '0' && c <= '9');
}

// The characters of a class such as "1-4" or "FSP"; empty for a negated class.
std::string classCharacters(std::string_view inside) {
  std::string characters;
  if (startsWith(inside, "^")) return characters;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (i + 2 < inside.size() && inside[i + 1] == '-') {
      for (char c = inside[i]; c <= inside[i + 2]; ++c) characters += c;
      i += 2;
    } else {
      characters += inside[i];
    }
  }
  return characters;
}

// The upper-case words a pattern or list spells, alternatives and all: a class or "\d" right
// after a word spells one word for each of its characters (DC[1-4] is DC1 to DC4). Words inside
// identifiers (the B of "prndescBadEntry") are no words.
Words wordsOf(std::string_view pattern) {
  Words words;
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (!isUpper(pattern[i]) || (i > 0 && isWordChar(pattern[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < pattern.size() && isWordChar(pattern[end])) ++end;
    std::string word(pattern.substr(i, end - i));
    std::string tails;
    if (startsWith(pattern.substr(end), "\\d")) {
      tails = "0123456789";
      end += 2;
    } else if (end < pattern.size() && pattern[end] == '[') {
      const std::size_t close = pattern.find(']', end);
      if (close != std::string_view::npos) {
        tails = classCharacters(pattern.substr(end + 1, close - end - 1));
        if (!tails.empty()) end = close + 1;
      }
    }
    if (end < pattern.size() && isLower(pattern[end])) {
      i = end;
      continue;
    }
    if (tails.empty()) words.insert(word);
    for (char tail : tails) words.insert(word + tail);
    i = end;
  }
  return words;
}

// The texts between single or double quotes on a line, in order.
std::vector<std::string> literalsOf(std::string_view line, char quote) {
  std::vector<std::string> literals;
  std::size_t open = line.find(quote);
  while (open != std::string_view::npos) {
    const std::size_t close = line.find(quote, open + 1);
    if (close == std::string_view::npos) break;
    literals.emplace_back(line.substr(open + 1, close - open - 1));
    open = line.find(quote, close + 1);
  }
  return literals;
}

Words wordsOfLiterals(std::string_view line, char quote) {
  Words words;
  for (const std::string& literal : literalsOf(line, quote)) words.merge(wordsOf(literal));
  return words;
}

std::string joined(const Words& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Fails, naming the file, the list and the words, unless `found` is exactly `expected`.
void expectWords(std::string_view file, std::string_view list, const Words& expected,
                 const Words& found) {
  Words missing;
  Words extra;
  for (const std::string& word : expected)
    if (!found.contains(word)) missing.insert(word);
  for (const std::string& word : found)
    if (!expected.contains(word)) extra.insert(word);
  if (missing.empty() && extra.empty()) return;
  ADD_FAILURE() << file << ": " << list << ": missing [" << joined(missing) << "], extra ["
                << joined(extra) << "]";
}

// The words of the translator's tables.

Words commandWords() {
  Words words;
  for (const CommandEntry& entry : commandTable()) words.emplace(entry.word);
  return words;
}

Words blockCommands() {
  Words words;
  for (const CommandEntry& entry : commandTable())
    if (entry.opensBlock()) words.emplace(entry.word);
  return words;
}

Words keywordsOf(std::string_view command) {
  Words words;
  for (const Keyword& keyword : blockKeywords(command)) words.emplace(keyword.word);
  return words;
}

Words allKeywords() {
  Words words;
  for (const std::string& command : blockCommands()) words.merge(keywordsOf(command));
  return words;
}

// The control-code names as a description writes them, of two or of three letters.
Words mnemonicsOfLength(std::size_t length) {
  Words words;
  for (int code = 0; code < kMnemonicCount; ++code)
    if (mnemonicWord(code).size() == length) words.emplace(mnemonicWord(code));
  return words;
}

TEST(EditorWordLists, ReaderSpellsTheWordsOfPatternsAndLists) {
  struct Case {
    std::string_view pattern;
    Words words;
  };
  const Case cases[] = {
      {R"('ON\|OFF\|DENSITY')", {"DENSITY", "OFF", "ON"}},
      {R"(\%(ACK\|DC[1-4]\|NAK\)[^ =]*)", {"ACK", "DC1", "DC2", "DC3", "DC4", "NAK"}},
      {"^(?! *(?:F[0-7])(?![^ =\\n]))", {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7"}},
      {R"(^ *\zsINIT' . s:we)", {"INIT"}},
      {"contains=prndescBadEntry,prndescKeyword", {}},
      {"\"INIT\" \"LOAD\"", {"INIT", "LOAD"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wordsOf(c.pattern), c.words) << c.pattern;
}

// Vim: the command matches, each block's region with the keywords that keep it open, the
// keyword matches, the control-code names, and the first commands file type detection knows.
TEST(EditorWordLists, VimSyntaxAndDetectionFollowTheTables) {
  const std::string syntaxFile = "editors/vim/syntax/prndesc.vim";
  const std::vector<std::string> lines = linesOf(readSource(syntaxFile));
  std::string fontKeys;
  for (const std::string& line : lines)
    if (startsWith(line, "let s:fontkeys = ")) fontKeys = literalsOf(line, '\'').at(0);

  Words commands;
  Words keywordMatches;
  Words regionCommands;
  for (std::string line : lines) {
    const std::vector<std::string> literals = literalsOf(line, '\'');
    if (startsWith(line, "call s:Match('prndescCommand'")) commands.merge(wordsOf(literals.at(1)));
    // TRANSLATION is matched apart, to be marked as the refusal it is.
    if (startsWith(line, "call s:Match('prndescKeyword'") ||
        startsWith(line, "call s:Match('prndescTranslation'") ||
        (startsWith(line, "execute 'syn region") &&
         line.find("matchgroup=prndescKeyword") != std::string::npos))
      keywordMatches.merge(wordsOfLiterals(line, '\''));
    if (startsWith(line, "call s:Block(")) {
      if (const std::size_t at = line.find("s:fontkeys"); at != std::string::npos)
        line.replace(at, std::string_view("s:fontkeys").size(), "'" + fontKeys + "'");
      const std::vector<std::string> args = literalsOf(line, '\'');
      const Words start = wordsOf(args.at(1));
      ASSERT_EQ(start.size(), 1u) << syntaxFile << ": " << line;
      const std::string& command = *start.begin();
      regionCommands.insert(command);
      expectWords(syntaxFile, "the keywords of the region " + args.at(0), keywordsOf(command),
                  wordsOf(args.at(2)));
    }
    if (startsWith(line, "let s:mn3 = "))
      expectWords(syntaxFile, "s:mn3", mnemonicsOfLength(3), wordsOf(literals.at(0)));
    if (startsWith(line, "let s:mn2 = "))
      expectWords(syntaxFile, "s:mn2", mnemonicsOfLength(2), wordsOf(literals.at(0)));
  }
  expectWords(syntaxFile, "the prndescCommand matches", commandWords(), commands);
  expectWords(syntaxFile, "the keyword matches", allKeywords(), keywordMatches);
  expectWords(syntaxFile, "the commands of the block regions", blockCommands(), regionCommands);

  const std::string detectFile = "editors/vim/ftdetect/prndesc.vim";
  const std::string detect = readSource(detectFile);
  const std::size_t from = detect.find("let s:commands = [");
  ASSERT_NE(from, std::string::npos) << detectFile;
  const std::string list = detect.substr(from, detect.find(']', from) - from);
  expectWords(detectFile, "s:commands", commandWords(), wordsOfLiterals(list, '\''));
}

using Json = nlohmann::json;

std::string captureName(const Json& pattern, const char* captures) {
  if (!pattern.contains(captures) || !pattern[captures].contains("1")) return "";
  return pattern[captures]["1"].value("name", "");
}

// The regular expression that opens a pattern, whether it matches one line or begins a region.
std::string openingOf(const Json& pattern) {
  return pattern.value("match", pattern.value("begin", ""));
}

// The first capturing group of a regular expression, "(?" groups passed over.
std::string firstGroup(const std::string& regex) {
  for (std::size_t open = regex.find('('); open != std::string::npos;
       open = regex.find('(', open + 1))
    if (regex.compare(open, 2, "(?") != 0)
      return regex.substr(open + 1, regex.find(')', open) - open - 1);
  return "";
}

// Every object of the grammar with its place, for the lists repeated in many patterns.
void forEachObject(const Json& node, const std::string& place,
                   const std::function<void(const Json&, const std::string&)>& visit) {
  if (node.is_object()) {
    visit(node, place);
    for (const auto& [key, value] : node.items()) forEachObject(value, place + "/" + key, visit);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i)
      forEachObject(node[i], place + "/" + std::to_string(i), visit);
  }
}

// TextMate (and the VS Code extension, which packs a copy of the same grammar): the first-line
// detection, the command patterns, each block's end, the keyword patterns and each place that
// spells the control-code names.
TEST(EditorWordLists, TextMateGrammarFollowsTheTables) {
  const std::string file = "editors/textmate/prndesc.tmLanguage.json";
  const Json grammar = Json::parse(readSource(file));
  expectWords(file, "firstLineMatch", commandWords(),
              wordsOf(grammar["firstLineMatch"].get<std::string>()));

  Words commands;
  Words blocks;
  for (const Json& pattern : grammar["patterns"]) {
    const bool isCommand =
        captureName(pattern, "captures") == "keyword.control.command.prndesc" ||
        captureName(pattern, "beginCaptures") == "keyword.control.command.prndesc";
    if (!isCommand) continue;
    // The opening spells the command first; what follows it may spell other words ([A-Za-z]).
    const Words opening = wordsOf(openingOf(pattern));
    const std::string command = *wordsOf(firstGroup(openingOf(pattern))).begin();
    commands.insert(command);
    if (!opening.contains(command)) ADD_FAILURE() << file << ": " << openingOf(pattern);
    // SCAN and PASS regions end at their numbered lines, which are no keywords.
    if (!pattern.contains("end") || !findCommand(command)->opensBlock()) continue;
    blocks.insert(command);
    expectWords(file, "the end of " + pattern.value("name", command), keywordsOf(command),
                wordsOf(pattern["end"].get<std::string>()));
  }
  expectWords(file, "the command patterns", commandWords(), commands);
  expectWords(file, "the commands of the blocks", blockCommands(), blocks);

  Words keywords;
  std::vector<std::pair<std::string, std::string>> nameLists;  // place, text
  forEachObject(grammar, "", [&](const Json& node, const std::string& place) {
    // A graphical font's ON, OFF, LOAD and TRANSLATION are recognised to be marked as refused.
    for (const char* captures : {"captures", "beginCaptures"}) {
      const std::string name = captureName(node, captures);
      if (name == "keyword.other.prndesc" || name == "invalid.illegal.refused.prndesc")
        keywords.merge(wordsOf(firstGroup(openingOf(node))));
    }
    for (const char* key : {"match", "begin", "end"}) {
      if (!node.contains(key) || !node[key].is_string()) continue;
      const std::string regex = node[key].get<std::string>();
      for (std::size_t at = regex.find("(?:NUL|"); at != std::string::npos;
           at = regex.find("(?:NUL|", at + 1)) {
        const std::size_t two = regex.find("(?:BS|", at);
        ASSERT_NE(two, std::string::npos) << file << ": " << place << "/" << key;
        nameLists.emplace_back(place + "/" + key + " at " + std::to_string(at),
                               regex.substr(at, regex.find(')', two) - at));
      }
    }
  });
  expectWords(file, "the keyword patterns", allKeywords(), keywords);
  ASSERT_FALSE(nameLists.empty()) << file << ": no list of control-code names";
  for (const auto& [place, text] : nameLists) {
    const std::size_t two = text.find("(?:BS|");
    expectWords(file, "the three-letter names of " + place, mnemonicsOfLength(3),
                wordsOf(text.substr(0, two)));
    expectWords(file, "the two-letter names of " + place, mnemonicsOfLength(2),
                wordsOf(text.substr(two)));
  }
}

// The words of an Emacs Lisp list constant: (defconst NAME '("A" "B" ...)).
Words emacsList(const std::string& source, const std::string& name) {
  const std::size_t at = source.find("(defconst " + name + "\n");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no defconst " << name;
    return {};
  }
  const std::size_t open = source.find("'(", at);
  return wordsOfLiterals(std::string_view(source).substr(open, source.find(')', open) - open), '"');
}

TEST(EditorWordLists, EmacsModeFollowsTheTables) {
  const std::string file = "editors/emacs/prndesc-mode.el";
  const std::string source = readSource(file);
  expectWords(file, "prndesc-commands", commandWords(), emacsList(source, "prndesc-commands"));
  expectWords(file, "prndesc-keywords", allKeywords(), emacsList(source, "prndesc-keywords"));
  expectWords(file, "prndesc-control-codes-3", mnemonicsOfLength(3),
              emacsList(source, "prndesc-control-codes-3"));
  expectWords(file, "prndesc-control-codes-2", mnemonicsOfLength(2),
              emacsList(source, "prndesc-control-codes-2"));
}

// The web page's highlighter reads a line word by word, with no block state.
TEST(EditorWordLists, WebPageHighlighterFollowsTheTables) {
  const std::string file = "web/src/language.js";
  const std::string source = readSource(file);
  auto constant = [&](const std::string& name) {
    const std::size_t at = source.find("const " + name + " = ");
    EXPECT_NE(at, std::string::npos) << file << ": no constant " << name;
    if (at == std::string::npos) return std::string();
    const std::size_t value = at + name.size() + std::string_view("const  = ").size();
    return source.substr(value, source.find(';', value) - value);
  };
  expectWords(file, "COMMANDS", commandWords(), wordsOfLiterals(constant("COMMANDS"), '\''));

  // It styles the long names of the SCAN and PASS parameters too, as hover and the listing
  // spell them; only their first letter counts to the translator, so no table lists them.
  const Words parameterNames = {"HEIGHT", "ROWINC", "COLINC", "VER",    "MSBOT", "PAD",
                                "NBIT",   "BYTE",   "ROW",    "COL",    "START", "END",
                                "NPASS",  "Q",      "VERT",   "QUALITY"};
  Words keywords;
  for (const std::string& word : wordsOfLiterals(constant("KEYWORDS"), '\''))
    if (!parameterNames.contains(word)) keywords.insert(word);
  // A first word that is a command is styled as one, so LOAD and PASS need no place here; the
  // slots are taken by a pattern, checked below.
  Words expected;
  for (const std::string& word : allKeywords())
    if (!findCommand(word) && !keywordsOf("ASSIGNMENT").contains(word)) expected.insert(word);
  expectWords(file, "KEYWORDS", expected, keywords);

  const std::string slotLine = "if (KEYWORDS.has(word) || /";
  const std::size_t slotAt = source.find(slotLine);
  ASSERT_NE(slotAt, std::string::npos) << file << ": no pattern of the slots";
  const std::size_t from = slotAt + slotLine.size();
  const std::regex slots(source.substr(from, source.find("/.test(", from) - from));
  for (const std::string& slot : keywordsOf("ASSIGNMENT"))
    EXPECT_TRUE(std::regex_search(slot, slots)) << file << ": the slot pattern misses " << slot;
  // The slots stop at F7: a word one past them is none.
  EXPECT_FALSE(std::regex_search("F8", slots)) << file << ": the slot pattern takes F8";

  expectWords(file, "MNEMONIC3", mnemonicsOfLength(3), wordsOf(constant("MNEMONIC3")));
  expectWords(file, "MNEMONIC2", mnemonicsOfLength(2), wordsOf(constant("MNEMONIC2")));
}

}  // namespace
}  // namespace prn
