#include "lsp/outline.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/decimal.h"
#include "base/mnemonics.h"
#include "base/operands.h"
#include "front/lexical.h"
#include "front/sequences.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

using Token = TextToken;

// The words of one line as the reader makes them; a word's text ends at its first NUL, as the
// reader's tokens do, so a word that begins with one reads as nothing at all.
std::vector<Token> wordsRead(std::string_view text, std::size_t begin, std::size_t end) {
  std::vector<Token> tokens = tokensOf(text, begin, end);
  for (Token& token : tokens) token.text = token.text.substr(0, token.text.find('\0'));
  return tokens;
}

enum class Table { None, Proportional, Recode };

class Builder {
 public:
  Builder(std::string_view text, std::size_t words, std::size_t lines) : text_(text) {
    out_.words.reserve(words);
    out_.lineStarts.reserve(lines);
  }

  void line(std::size_t begin, std::size_t end) {
    const std::vector<Token> tokens = wordsRead(text_, begin, end);
    out_.lineStarts.push_back({block_, table_ != Table::None});
    // A word that begins with NUL is the reader's empty token, which ends the line to whatever
    // reads the rest of one: the words after it are read as a line of their own.
    auto from = tokens.begin();
    if (std::none_of(from, tokens.end(), [](const Token& t) { return t.text.empty(); })) {
      readLine(tokens);  // the usual line, read without a copy of its words
      return;
    }
    for (;;) {
      const auto nul =
          std::find_if(from, tokens.end(), [](const Token& t) { return t.text.empty(); });
      const auto to = nul == tokens.end() ? nul : nul + 1;
      readLine({from, to});
      if (nul == tokens.end()) break;
      from = to;
    }
  }

  Outline finish() { return std::move(out_); }

 private:
  void readLine(const std::vector<Token>& tokens) {
    if (ended_) {
      addRest(tokens, 0, WordRole::Ignored);
      return;
    }
    if (parametersGoOn_) {
      parametersGoOn_ = false;
      parameters(tokens, 0);
      if (!parametersGoOn_) parametersEnded();
      return;
    }
    if (fontHeaderGoesOn_) {
      fontHeaderGoesOn_ = false;
      if (fontHeaderEnd(tokens)) return;
    }
    if (numberedLeft_ > 0) {
      if (!tokens.empty() && tokens[0].text.starts_with(numbered_.label)) {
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
    lineAt(tokens, 0);
  }

  void add(const Token& token, WordRole role) {
    out_.words.push_back({token.begin, token.end, role, nameOf(lineBlock_, blockCache_),
                          nameOf(lineKeyword_, keywordCache_)});
    if (section_) out_.sections[*section_].end = token.end;
  }
  // The place of a name of the translator's tables in the outline's names; the last one asked
  // for is remembered, since the words of a line all ask for the same.
  struct NameCache {
    std::string_view name;
    std::uint16_t place = 0;
  };
  std::uint16_t nameOf(std::string_view name, NameCache& cache) {
    if (name.data() == cache.name.data() && name.size() == cache.name.size()) [[likely]]
      return cache.place;
    return newName(name, cache);
  }
  [[gnu::noinline]] std::uint16_t newName(std::string_view name, NameCache& cache) {
    std::vector<std::string_view>& names = out_.names;
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) found = names.insert(names.end(), name);
    cache = {name, static_cast<std::uint16_t>(found - names.begin())};
    return cache.place;
  }

  void addRest(const std::vector<Token>& tokens, std::size_t from, WordRole role) {
    for (std::size_t i = from; i < tokens.size(); ++i) add(tokens[i], role);
  }

  void endBlock() {
    block_ = {};
    section_.reset();
  }

  // A word where a line of the open block or else a command may begin.
  void lineAt(const std::vector<Token>& tokens, std::size_t i) {
    if (const std::optional<Keyword> keyword = blockKeyword(block_, tokens[i].text))
      keywordLine(*keyword, tokens, i);
    else
      commandAt(tokens, i);
  }

  // A word where the dispatcher looks for a command: the rest of the line from `i` on.
  void commandAt(const std::vector<Token>& tokens, std::size_t i) {
    endBlock();
    const Token& word = tokens[i];
    lineBlock_ = {};
    lineKeyword_ = {};
    if (word.text.empty()) {
      // The translator reads a word that begins with NUL as the end of the description.
      ended_ = true;
      addRest(tokens, i, WordRole::Ignored);
      return;
    }
    if (word.text[0] == ';') {
      addRest(tokens, i, WordRole::Comment);
      return;
    }
    const CommandEntry* command = findCommand(word.text);
    if (!command) {
      add(word, WordRole::Unknown);
      addRest(tokens, i + 1, WordRole::Ignored);
      return;
    }
    section_ = out_.sections.size();
    out_.sections.push_back(
        {std::string(command->word), "", word.begin, word.end, word.begin, word.end});
    lineBlock_ = command->word;  // lives as long as the table
    lineKeyword_ = command->word;
    add(word, WordRole::Command);
    if (command->opensBlock()) block_ = command->word;
    const std::size_t rest = operand(command->operand, tokens, i + 1, command->lines);
    if (command->restIsCommand && rest < tokens.size())
      commandAt(tokens, rest);
    else
      addRest(tokens, rest, WordRole::Ignored);
  }

  void keywordLine(const Keyword& keyword, const std::vector<Token>& tokens, std::size_t i) {
    lineBlock_ = block_;
    lineKeyword_ = keyword.word;  // the one in the translator's own tables
    add(tokens[i], WordRole::Keyword);
    addRest(tokens, operand(keyword.operand, tokens, i + 1), WordRole::Ignored);
  }

  // The words of an operand from `i` on; where the words it leaves begin.
  std::size_t operand(Operand kind, const std::vector<Token>& tokens, std::size_t i,
                      NumberedLines lines = {}) {
    const bool present = i < tokens.size();
    switch (kind) {
      case Operand::None:
      case Operand::Unsupported:
        return i;
      case Operand::Sequence:
        addRest(tokens, i, WordRole::SequenceWord);
        return tokens.size();
      case Operand::Number8:
      case Operand::Number16:
        if (present) add(tokens[i], WordRole::Number);
        return i + 1;
      case Operand::FileName:
        if (present) add(tokens[i], WordRole::FileName);
        return i + 1;
      case Operand::FontName:
        if (present) add(tokens[i], WordRole::FontReference);
        return i + 1;
      case Operand::AssignmentName:
        if (present) nameSection(tokens[i], WordRole::AssignmentName);
        return i + 1;
      case Operand::FontHeader:
        return fontHeader(tokens, i);
      case Operand::Parameters:
        numbered_ = lines;
        counting_ = lines.countedBy;
        count_ = 0;
        parameters(tokens, i);
        if (!parametersGoOn_) parametersEnded();
        return tokens.size();
      case Operand::ProportionalTable:
      case Operand::RecodeTable:
        table_ = kind == Operand::RecodeTable ? Table::Recode : Table::Proportional;
        tableKeyword_ = lineKeyword_;
        tableEntries(tokens, i);
        return tokens.size();
    }
    return i;
  }

  void nameSection(const Token& token, WordRole role) {
    add(token, role);
    Section& section = out_.sections[*section_];
    section.name = std::string(token.text);
    section.nameBegin = token.begin;
    section.nameEnd = token.end;
  }

  std::size_t fontHeader(const std::vector<Token>& tokens, std::size_t i) {
    // A font named by the line's end: its header goes on with the next line.
    if (i >= tokens.size()) {
      fontHeaderGoesOn_ = true;
      return i;
    }
    nameSection(tokens[i], WordRole::FontDefinition);
    // An empty name is no line's end here: the header reads on after it.
    if (tokens[i].text.empty()) {
      fontHeaderGoesOn_ = true;
      return i + 1;
    }
    return fileName(tokens, i + 1);
  }

  // "=" and the file name of a graphical font, when they stand at `i`.
  std::size_t fileName(const std::vector<Token>& tokens, std::size_t i) {
    if (i >= tokens.size() || tokens[i].text != "=") return i;
    add(tokens[i], WordRole::Equals);
    if (i + 1 < tokens.size()) add(tokens[i + 1], WordRole::FileName);
    return i + 2;
  }

  // The line after a font's header that ended with its name: a blank line ends the header,
  // "=" brings the file name; true when the line was the header's.
  bool fontHeaderEnd(const std::vector<Token>& tokens) {
    if (tokens.empty()) return true;
    if (tokens[0].text != "=") return false;
    addRest(tokens, fileName(tokens, 0), WordRole::Ignored);
    return true;
  }

  // "word = value" parameters from `i` on. A value that is the line's end leaves the parameters
  // going on with the next line, up to a blank line.
  void parameters(const std::vector<Token>& tokens, std::size_t i) {
    while (i < tokens.size()) {
      const Token& word = tokens[i];
      if (word.text == "=" || i + 1 >= tokens.size() || tokens[i + 1].text != "=") {
        add(word, WordRole::Ignored);
        ++i;
        continue;
      }
      add(word, WordRole::Parameter);
      add(tokens[i + 1], WordRole::Equals);
      // An empty value (a word that begins with NUL) is taken as the line's end is.
      const bool valueOnLine = i + 2 < tokens.size() && !tokens[i + 2].text.empty();
      if (counting_ != '\0' && word.text.starts_with(counting_))
        count_ = parseDecimal(valueOnLine ? tokens[i + 2].text : "\n");
      if (!valueOnLine) {
        if (i + 2 < tokens.size()) add(tokens[i + 2], WordRole::Number);
        parametersGoOn_ = true;
        return;
      }
      add(tokens[i + 2], WordRole::Number);
      i += 3;
    }
  }

  // A SCAN or PASS line has ended: its numbered lines follow.
  void parametersEnded() {
    if (counting_ == '\0') return;  // a numbered line's own parameters
    numberedLeft_ = count_;
    counting_ = '\0';
  }

  // Table entries from `i` on. A word that is no code ends the table, and the font goes on
  // with it as a keyword, or ends there.
  void tableEntries(const std::vector<Token>& tokens, std::size_t i) {
    lineBlock_ = block_;
    lineKeyword_ = tableKeyword_;
    while (i < tokens.size()) {
      if (!isCharacterCode(tokens[i].text)) {
        table_ = Table::None;
        lineAt(tokens, i);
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
  std::string_view tableKeyword_;
  NumberedLines numbered_;
  int numberedLeft_ = 0;
  char counting_ = '\0';  // the letter of the parameter that counts the numbered lines
  int count_ = 0;
  bool parametersGoOn_ = false;
  bool fontHeaderGoesOn_ = false;
  bool ended_ = false;
  std::optional<std::size_t> section_;
  std::string_view lineBlock_, lineKeyword_;
  NameCache blockCache_, keywordCache_;
};

}  // namespace

bool isCharacterCode(std::string_view word) {
  // As a table reads its codes: a number worth 65535 reads as -1, which ends it too.
  const int code = charCodeOf(word);
  return code != kNoCode && code != -1;
}

int Outline::numberBits(const Word& word) const {
  const std::optional<Keyword> keyword = blockKeyword(blockOf(word), keywordOf(word));
  return keyword && keyword->operand == Operand::Number16 ? 16 : 8;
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

namespace {

// The top bit of each byte of `bytes` that is `c`, and no other bit.
constexpr std::uint64_t bytesEqual(std::uint64_t bytes, char c) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = bytes ^ (0x0101010101010101 * static_cast<unsigned char>(c));
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How many words the text holds at most: a word begins after each separator, and each "=" is
// one. Counted first, so that the words are stored once, not moved as they grow; eight
// characters at a time, since it reads the whole text.
std::size_t wordsAtMost(std::string_view text) {
  static_assert(std::size(kOneCharacterTokens) == 2);
  std::size_t count = 0;
  std::uint64_t before = 0x80;  // the character before the text counts as a separator
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + i, sizeof bytes);
    const std::uint64_t equals = bytesEqual(bytes, kOneCharacterTokens[0]);
    const std::uint64_t separators =
        bytesEqual(bytes, kBlank) | equals | bytesEqual(bytes, kOneCharacterTokens[1]);
    const std::uint64_t starts = ((separators << 8) | before) & ~separators;
    count += static_cast<std::size_t>(std::popcount(starts & 0x8080808080808080) +
                                      std::popcount(equals));
    before = separators >> 56;
  }
  for (; i < text.size(); ++i) {
    const bool separator = isSeparator(text[i]);
    count += (before != 0 && !separator) || text[i] == kOneCharacterTokens[0];
    before = separator ? 0x80 : 0;
  }
  return count;
}

}  // namespace

Outline outlineOf(std::string_view text, const std::vector<std::size_t>& lineStarts) {
  Builder builder(text, wordsAtMost(text), lineStarts.size());
  for (std::size_t i = 0; i < lineStarts.size(); ++i) {
    const std::size_t end = i + 1 < lineStarts.size() ? lineStarts[i + 1] - 1 : text.size();
    builder.line(lineStarts[i], end);
  }
  return builder.finish();
}

}  // namespace prn::lsp
