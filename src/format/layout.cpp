#include "format/layout.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/limits.h"
#include "base/operands.h"
#include "front/lexical.h"
#include "translate/commands.h"

namespace prn {
namespace {

constexpr std::string_view kSubLineIndent = "   ";
constexpr std::string_view kTableEntryIndent = "      ";
constexpr char kCtrlZ = '\x1A';

// Bytes the reader does not take as the words show them: a tab joins words, a carriage return
// inside a line vanishes and joins them too.
bool isTouchy(char c) {
  return c == '\t' || c == '\r';
}
// From one of these on, the reader may not read at all: a NUL ends the text of its token (and a
// token it begins ends the input), a Ctrl-Z ends the file.
bool mayEndInput(char c) {
  return c == '\0' || c == kCtrlZ;
}

bool holdsTouchyByte(std::string_view content) {
  return std::any_of(content.begin(), content.end(), isTouchy);
}

bool holdsCutWord(const std::vector<TextToken>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(),
                     [](const TextToken& token) { return token.text.size() > kMaxWord; });
}

bool opensTable(Operand operand) {
  return operand == Operand::ProportionalTable || operand == Operand::RecodeTable;
}

// Where "=" ties a value to its name (a parameter, a table entry) it is written joined
// to both neighbours; elsewhere it is a word like the others (in a sequence, code 61).
bool joinsEquals(Operand operand) {
  return operand == Operand::Parameters || opensTable(operand);
}

// A numbered line's label: the letter, then only digits.
bool isLabel(std::string_view word, char letter) {
  return word.size() >= 2 && word[0] == letter &&
         std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class Place {
  Blank,       // no word
  Comment,     // a line whose first word begins with ";", kept from there on as written
  Command,     // a command word first
  SubLine,     // a keyword of the open block, or a numbered line of SCAN or PASS
  TableEntry,  // entries of a PROPORTIONAL or RECODE table that goes on from a line before
  Other,       // none of these: a line the translation refuses, kept as it stands
};

struct LineRole {
  Place place = Place::Other;
  Operand operand = Operand::None;  // what follows the line's first word
};

// What the lines read so far leave open, and so which role the next line takes.
class Structure {
 public:
  LineRole classify(const std::vector<TextToken>& tokens) {
    const bool headerGoesOn = std::exchange(headerGoesOn_, false);
    if (tokens.empty()) {
      // Blank lines inside a table are passed over by its reader, and one after a FONT word
      // alone is read as the header's line end; anywhere else they end a block.
      if (open_ != Open::Table && !headerGoesOn) open_ = Open::Nothing;
      headerGoesOn_ = headerGoesOn;
      return {Place::Blank};
    }
    const std::string_view first = tokens[0].text;
    // After a FONT word alone, a line that begins with "=" gives the file name of its header.
    if (headerGoesOn && first == "=") return {Place::Other};
    // A ";" alone inside a table is read as an entry, for code 59.
    if (first[0] == ';' && !(open_ == Open::Table && first == ";")) {
      open_ = Open::Nothing;
      return {Place::Comment};
    }
    if (open_ == Open::Block || open_ == Open::Table) {
      if (const std::optional<Keyword> keyword = blockKeyword(block_->word, first)) {
        open_ = opensTable(keyword->operand) ? tableAfter(tokens) : Open::Block;
        return {Place::SubLine, keyword->operand};
      }
    }
    if (open_ == Open::Numbered && isLabel(first, label_))
      return {Place::SubLine, Operand::Parameters};
    if (const CommandEntry* command = findCommand(first)) return openCommand(*command, tokens, 0);
    if (open_ == Open::Table) {
      open_ = tableAfter(tokens);
      return {Place::TableEntry, Operand::ProportionalTable};
    }
    open_ = Open::Nothing;
    return {Place::Other};
  }

 private:
  enum class Open { Nothing, Block, Table, Numbered };

  LineRole openCommand(const CommandEntry& command, const std::vector<TextToken>& tokens,
                       std::size_t at) {
    open_ = Open::Nothing;
    if (command.opensBlock()) {
      open_ = Open::Block;
      block_ = &command;
      // The line end is the name of a font whose word stands alone, and the header goes on
      // to the next line.
      headerGoesOn_ = command.operand == Operand::FontHeader && tokens.size() == at + 1;
    } else if (command.operand == Operand::Parameters) {
      open_ = Open::Numbered;
      label_ = command.lines.label;
    } else if (command.restIsCommand && tokens.size() > at + 2) {
      // The word after the operand is read as the next command.
      if (const CommandEntry* next = findCommand(tokens[at + 2].text))
        openCommand(*next, tokens, at + 2);
    }
    return {Place::Command, command.operand};
  }

  // A table ends at the keyword of another sub-line, which may stand on the line of its last
  // entries: the last keyword of the line says whether a table is still open after it. A word
  // right after an "=" is an entry's value (a font may be named ON), never a keyword.
  Open tableAfter(const std::vector<TextToken>& tokens) const {
    for (std::size_t i = tokens.size(); i-- > 0;) {
      if (i > 0 && tokens[i - 1].text == "=") continue;
      if (const std::optional<Keyword> keyword = blockKeyword(block_->word, tokens[i].text))
        return opensTable(keyword->operand) ? Open::Table : Open::Block;
    }
    return Open::Table;
  }

  Open open_ = Open::Nothing;
  bool headerGoesOn_ = false;
  const CommandEntry* block_ = nullptr;
  char label_ = '\0';
};

std::string_view trimmedEnd(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of `tokens` from `from` to `to`, one blank apart, or none on either side of an "="
// when `joinEquals`.
void appendWords(std::string& out, const std::vector<TextToken>& tokens, std::size_t from,
                 std::size_t to, bool joinEquals) {
  // An "=" right after a joined one is a value (a font named "="), a word like the others.
  bool lastJoins = false;
  for (std::size_t i = from; i < to; ++i) {
    const bool joins = joinEquals && tokens[i].text == "=" && !lastJoins;
    if (i > from && !joins && !lastJoins) out += kBlank;
    out += tokens[i].text;
    lastJoins = joins;
  }
}

void appendCommandLine(std::string& out, std::string_view content,
                       const std::vector<TextToken>& tokens, std::size_t from);

// A LOAD line: its name, then what follows it, read as a line of its own.
void appendCommandWithRest(std::string& out, std::string_view content,
                           const std::vector<TextToken>& tokens, std::size_t from) {
  appendWords(out, tokens, from, std::min(from + 2, tokens.size()), false);
  if (tokens.size() <= from + 2) return;
  out += kBlank;
  const TextToken& next = tokens[from + 2];
  if (next.text[0] == ';')
    out += trimmedEnd(content.substr(next.begin));
  else
    appendCommandLine(out, content, tokens, from + 2);
}

// The words from `from` on, read as a command line (the rest of a LOAD line may be no command).
void appendCommandLine(std::string& out, std::string_view content,
                       const std::vector<TextToken>& tokens, std::size_t from) {
  const CommandEntry* command = findCommand(tokens[from].text);
  if (command && command->restIsCommand) return appendCommandWithRest(out, content, tokens, from);
  appendWords(out, tokens, from, tokens.size(), command && joinsEquals(command->operand));
}

void appendLaidOut(std::string& out, std::string_view content, const std::vector<TextToken>& tokens,
                   LineRole role) {
  switch (role.place) {
    case Place::Blank:
      return;
    case Place::Comment:
      out += trimmedEnd(content.substr(tokens[0].begin));
      return;
    case Place::Command:
      return appendCommandLine(out, content, tokens, 0);
    case Place::SubLine:
      out += kSubLineIndent;
      return appendWords(out, tokens, 0, tokens.size(), joinsEquals(role.operand));
    case Place::TableEntry:
      out += kTableEntryIndent;
      return appendWords(out, tokens, 0, tokens.size(), true);
    case Place::Other:
      out += content;
      return;
  }
}

}  // namespace

std::vector<SourceLine> splitLines(std::string_view text) {
  std::vector<SourceLine> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const std::size_t end = feed > 0 && text[feed - 1] == '\r' ? feed - 1 : feed;
    lines.push_back({text.substr(0, end), text.substr(end, feed + 1 - end)});
    text.remove_prefix(feed + 1);
  }
  return lines;
}

std::string layOut(std::string_view text, LineSpan span) {
  std::string out;
  out.reserve(text.size());
  Structure structure;
  bool inputMayHaveEnded = false;
  std::size_t index = 0;
  for (const SourceLine& line : splitLines(text)) {
    const bool inSpan = index >= span.first && index <= span.last;
    ++index;
    inputMayHaveEnded =
        inputMayHaveEnded || std::any_of(line.content.begin(), line.content.end(), mayEndInput);
    if (inputMayHaveEnded) {
      out += line.content;
      out += line.ending;
      continue;
    }
    const std::vector<TextToken> tokens = tokensOf(line.content);
    const LineRole role = structure.classify(tokens);
    if (!inSpan || holdsTouchyByte(line.content) || holdsCutWord(tokens))
      out += line.content;
    else
      appendLaidOut(out, line.content, tokens, role);
    out += line.ending;
  }
  return out;
}

}  // namespace prn
