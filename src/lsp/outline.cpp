#include "lsp/outline.h"

#include <algorithm>
#include <optional>

#include "base/decimal.h"
#include "base/mnemonics.h"
#include "fonts/assignment.h"
#include "fonts/font.h"
#include "front/run.h"
#include "front/sequences.h"
#include "image/driver_format.h"

namespace prn::lsp {
namespace {

struct Token {
  std::size_t begin, end;
  std::string_view text;
};

// The words of one line as the reader makes them: blanks separate, "=" stands alone, and
// everything else (a tab too) belongs to a word.
std::vector<Token> tokensOf(std::string_view text, std::size_t begin, std::size_t end) {
  std::vector<Token> tokens;
  for (std::size_t i = begin; i < end;) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t start = i;
    if (text[i] == '=') {
      ++i;
    } else {
      while (i < end && text[i] != ' ' && text[i] != '=') ++i;
    }
    tokens.push_back({start, i, text.substr(start, i - start)});
  }
  return tokens;
}

bool ownsKeyword(std::string_view block, std::string_view word) {
  if (block == "FONT") return isFontKeyword(word);
  if (block == "ASSIGNMENT") return isSlotKeyword(word);
  return findHeaderField(block, word) != nullptr;
}

constexpr std::string_view kBlockCommands[] = {"PRINT",    "FONT",      "GRAPHICS",  "HORIZONTAL",
                                               "VERTICAL", "UNDERLINE", "ASSIGNMENT"};

bool isBlockCommand(std::string_view word) {
  return std::find(std::begin(kBlockCommands), std::end(kBlockCommands), word) !=
         std::end(kBlockCommands);
}

enum class Table { None, Proportional, Recode };

class Builder {
 public:
  explicit Builder(std::string_view text) : text_(text) {}

  void line(std::size_t begin, std::size_t end) {
    const std::vector<Token> tokens = tokensOf(text_, begin, end);
    out_.lineStarts.push_back({block_, table_ != Table::None});
    if (numberedLeft_ > 0) {
      if (!tokens.empty() && tokens[0].text[0] == numberedPrefix_) {
        --numberedLeft_;
        add(tokens[0], WordRole::Label);
        parameters(tokens, 1);
        return;
      }
      numberedLeft_ = 0;
    }
    if (table_ != Table::None) {
      tableEntries(tokens, 0);
      return;
    }
    if (tokens.empty()) {
      endBlock();
      return;
    }
    if (!block_.empty() && ownsKeyword(block_, tokens[0].text))
      keywordLine(tokens, 0);
    else
      commandAt(tokens, 0);
  }

  Outline finish() { return std::move(out_); }

 private:
  void add(const Token& token, WordRole role) {
    out_.words.push_back({token.begin, token.end, role, lineBlock_, lineKeyword_});
    if (section_) out_.sections[*section_].end = token.end;
  }
  void addRest(const std::vector<Token>& tokens, std::size_t from, WordRole role) {
    for (std::size_t i = from; i < tokens.size(); ++i) add(tokens[i], role);
  }

  void endBlock() {
    block_ = {};
    section_.reset();
  }

  // A word where the dispatcher looks for a command: the rest of the line from `i` on.
  void commandAt(const std::vector<Token>& tokens, std::size_t i) {
    endBlock();
    const Token& word = tokens[i];
    lineBlock_ = {};
    lineKeyword_ = {};
    if (word.text[0] == ';') {
      addRest(tokens, i, WordRole::Comment);
      return;
    }
    const auto commands = commandTable();
    const auto entry = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandEntry& e) { return e.word == word.text; });
    if (entry == commands.end()) {
      add(word, WordRole::Unknown);
      addRest(tokens, i + 1, WordRole::Ignored);
      return;
    }
    const std::string_view command = entry->word;  // lives as long as the table
    section_ = out_.sections.size();
    out_.sections.push_back({std::string(command), "", word.begin, word.end, word.begin, word.end});
    lineBlock_ = command;
    lineKeyword_ = command;
    add(word, WordRole::Command);
    if (isBlockCommand(command)) block_ = command;
    commandRest(command, tokens, i + 1);
  }

  void commandRest(std::string_view command, const std::vector<Token>& tokens, std::size_t i) {
    if (command == "INIT") {
      addRest(tokens, i, WordRole::SequenceWord);
    } else if (command == "LOAD") {
      if (i < tokens.size()) add(tokens[i], WordRole::FileName);
      // The word after the name goes back to the dispatcher.
      if (i + 1 < tokens.size()) commandAt(tokens, i + 1);
    } else if (command == "FONT") {
      fontHeader(tokens, i);
    } else if (command == "ASSIGNMENT") {
      if (i < tokens.size()) nameSection(tokens[i], WordRole::AssignmentName);
      addRest(tokens, i + 1, WordRole::Ignored);
    } else if (command == "INITIAL") {
      if (i < tokens.size()) add(tokens[i], WordRole::FontReference);
      addRest(tokens, i + 1, WordRole::Ignored);
    } else if (command == "SCAN" || command == "PASS") {
      numberedPrefix_ = command == "SCAN" ? 'S' : 'P';
      const std::optional<int> count = parameters(tokens, i, command == "SCAN" ? 'S' : 'N');
      numberedLeft_ = count.value_or(0);
    } else {
      addRest(tokens, i, WordRole::Ignored);  // the words after a block's command word
    }
  }

  void nameSection(const Token& token, WordRole role) {
    add(token, role);
    Section& section = out_.sections[*section_];
    section.name = std::string(token.text);
    section.nameBegin = token.begin;
    section.nameEnd = token.end;
  }

  void fontHeader(const std::vector<Token>& tokens, std::size_t i) {
    if (i >= tokens.size()) return;
    nameSection(tokens[i], WordRole::FontDefinition);
    if (i + 1 < tokens.size() && tokens[i + 1].text == "=") {
      add(tokens[i + 1], WordRole::Equals);
      if (i + 2 < tokens.size()) add(tokens[i + 2], WordRole::FileName);
      addRest(tokens, i + 3, WordRole::Ignored);
    } else {
      addRest(tokens, i + 1, WordRole::Ignored);
    }
  }

  // "word = value" parameters from `i` on; the value of the one whose word begins with
  // `counted`, when there is one.
  std::optional<int> parameters(const std::vector<Token>& tokens, std::size_t i,
                                char counted = '\0') {
    std::optional<int> count;
    while (i < tokens.size()) {
      const Token& word = tokens[i];
      if (word.text == "=" || i + 2 >= tokens.size() || tokens[i + 1].text != "=") {
        add(word, WordRole::Ignored);
        ++i;
        continue;
      }
      add(word, WordRole::Parameter);
      add(tokens[i + 1], WordRole::Equals);
      add(tokens[i + 2], WordRole::Number);
      if (word.text[0] == counted) count = parseDecimal(tokens[i + 2].text);
      i += 3;
    }
    return count;
  }

  void keywordLine(const std::vector<Token>& tokens, std::size_t i) {
    const Token& keyword = tokens[i];
    lineBlock_ = block_;
    lineKeyword_ = keywordName(keyword.text);
    add(keyword, WordRole::Keyword);
    if (block_ == "FONT") {
      fontLine(keyword.text, tokens, i + 1);
    } else if (block_ == "ASSIGNMENT") {
      if (i + 1 < tokens.size()) add(tokens[i + 1], WordRole::FontReference);
      addRest(tokens, i + 2, WordRole::Ignored);
    } else if (findHeaderField(block_, keyword.text)->sequence()) {
      addRest(tokens, i + 1, WordRole::SequenceWord);
    } else {
      numberLine(tokens, i + 1);
    }
  }

  // The keyword as a name that outlives the line: the one in the translator's own tables.
  std::string_view keywordName(std::string_view word) const {
    if (const HeaderField* field = findHeaderField(block_, word)) return field->keyword;
    for (std::string_view keyword : fontKeywords())
      if (keyword == word) return keyword;
    return "F";  // a slot keyword, F0 to F7
  }

  void numberLine(const std::vector<Token>& tokens, std::size_t i) {
    if (i < tokens.size()) add(tokens[i], WordRole::Number);
    addRest(tokens, i + 1, WordRole::Ignored);
  }

  void fontLine(std::string_view keyword, const std::vector<Token>& tokens, std::size_t i) {
    if (keyword == "ON" || keyword == "OFF") {
      addRest(tokens, i, WordRole::SequenceWord);
    } else if (keyword == "LOAD") {
      if (i < tokens.size()) add(tokens[i], WordRole::FileName);
      addRest(tokens, i + 1, WordRole::Ignored);
    } else if (keyword == "PROPORTIONAL" || keyword == "RECODE") {
      table_ = keyword == "RECODE" ? Table::Recode : Table::Proportional;
      tableEntries(tokens, i);
    } else if (keyword == "TRANSLATION") {
      addRest(tokens, i, WordRole::Ignored);
    } else {
      numberLine(tokens, i);
    }
  }

  // Table entries from `i` on. A word that is no code ends the table, and the font goes on
  // with it as a keyword, or ends there.
  void tableEntries(const std::vector<Token>& tokens, std::size_t i) {
    lineBlock_ = "FONT";
    lineKeyword_ = table_ == Table::Recode ? "RECODE" : "PROPORTIONAL";
    while (i < tokens.size()) {
      if (!isCharacterCode(tokens[i].text)) {
        table_ = Table::None;
        if (isFontKeyword(tokens[i].text))
          keywordLine(tokens, i);
        else
          commandAt(tokens, i);
        return;
      }
      add(tokens[i++], WordRole::TableCode);
      if (i < tokens.size() && tokens[i].text == "=") add(tokens[i++], WordRole::Equals);
      if (i < tokens.size() && table_ == Table::Recode && !startsWithDigit(tokens[i].text))
        add(tokens[i++], WordRole::FontReference);
      if (i < tokens.size()) add(tokens[i++], WordRole::TableValue);
    }
  }

  std::string_view text_;
  Outline out_;
  std::string_view block_;
  Table table_ = Table::None;
  char numberedPrefix_ = 'S';
  int numberedLeft_ = 0;
  std::optional<std::size_t> section_;
  std::string_view lineBlock_, lineKeyword_;
};

}  // namespace

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (const Token& token : tokensOf(line, 0, line.size())) words.push_back(token.text);
  return words;
}

bool isCharacterCode(std::string_view word) {
  // As a table reads its codes: a number worth 65535 reads as -1, which ends it too.
  const int code = charCodeOf(word);
  return code != kNoCode && code != -1;
}

const Word* Outline::wordAt(std::size_t offset) const {
  // The word the offset stands in, else the one it stands right after.
  auto found = std::upper_bound(words.begin(), words.end(), offset,
                                [](std::size_t at, const Word& word) { return at < word.end; });
  if (found != words.end() && found->begin <= offset) return &*found;
  if (found != words.begin() && std::prev(found)->end == offset) return &*std::prev(found);
  return nullptr;
}

std::vector<const Section*> Outline::fontsBefore(std::size_t offset) const {
  std::vector<const Section*> fonts;
  for (const Section& section : sections)
    if (section.command == "FONT" && !section.name.empty() && section.begin < offset)
      fonts.push_back(&section);
  return fonts;
}

const Section* Outline::fontNamed(std::string_view name) const {
  for (const Section& section : sections)
    if (section.command == "FONT" && section.name == name) return &section;
  return nullptr;
}

Outline outlineOf(std::string_view text, const std::vector<std::size_t>& lineStarts) {
  Builder builder(text);
  for (std::size_t i = 0; i < lineStarts.size(); ++i) {
    const std::size_t end = i + 1 < lineStarts.size() ? lineStarts[i + 1] - 1 : text.size();
    builder.line(lineStarts[i], end);
  }
  return builder.finish();
}

}  // namespace prn::lsp
