// What stands where in a description, as an editor needs it: each word with the part it plays,
// the fonts with their definitions, and the commands with the lines they own. It follows the
// translator's lexical rule, and reads what each command and keyword takes and which lines a
// block owns from the translator's own tables, without translating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace prn::lsp {

enum class WordRole {
  Comment,         // a word of a comment line
  Command,         // a command word
  Keyword,         // the keyword that begins a line of a block (ON, WIDTH, F3, DENSITY...)
  Label,           // the label of a SCAN or PASS line: S1, P2
  SequenceWord,    // a byte or a parameter group of a printer control sequence
  TableCode,       // the code an entry of a PROPORTIONAL or RECODE table is for
  TableValue,      // the width or the new code of a table entry
  Equals,          // "=" where the language expects one
  FontDefinition,  // the name a FONT line gives its font
  FontReference,   // a font's name where one is expected (INITIAL, F0 to F7, RECODE)
  FileName,        // a LOAD name or a graphical font's file
  AssignmentName,  // the name an ASSIGNMENT line gives
  Number,          // the value of a keyword or a parameter
  Parameter,       // the word of a SCAN or PASS parameter (S, HEIGHT, V...)
  Ignored,         // a word the translator passes over
  Unknown,         // a word in a command's place that is no command: the translator stops
};

struct Word {
  std::size_t begin = 0, end = 0;  // offsets in the text
  WordRole role = WordRole::Ignored;
  // The command whose line or block holds the word, and the command or keyword of its line,
  // as places in Outline::names: a text holds a word for every two characters or so, and a
  // few dozen names.
  std::uint16_t block = 0, keyword = 0;
};

// A command and the lines it owns, for an outline.
struct Section {
  std::string command;
  std::string name;                        // a font's or an assignment's; empty for the others
  std::size_t begin = 0, end = 0;          // from its command word to the end of its last line
  std::size_t nameBegin = 0, nameEnd = 0;  // the name's word, or the command word
};

// How a line begins, for completion: the block whose keywords it may hold.
struct LineStart {
  std::string_view block;  // the block a keyword at this line's start continues; may be empty
  bool inTable = false;    // the line may hold entries of a PROPORTIONAL or RECODE table
};

struct Outline {
  std::vector<Word> words;                  // in the order of the text
  std::vector<std::string_view> names{""};  // the commands' and keywords' words that words name
  std::vector<Section> sections;            // in the order of the text
  std::vector<LineStart> lineStarts;        // one for each line of the text

  std::string_view blockOf(const Word& word) const { return names[word.block]; }
  std::string_view keywordOf(const Word& word) const { return names[word.keyword]; }
  // The width in bits of the field a number word goes to: 16 where its keyword says so, else
  // a byte.
  int numberBits(const Word& word) const;

  // The word that holds `offset` (its end included), or null.
  const Word* wordAt(std::size_t offset) const;
  // The FONT sections defined before `offset`, in their order.
  std::vector<const Section*> fontsBefore(std::size_t offset) const;
  // The FONT section named exactly `name`, the first one; null when none is.
  const Section* fontNamed(std::string_view name) const;
};

// `text` is what the translator reads (code page 866, no carriage returns); `lineStarts` the
// offsets where its lines begin.
Outline outlineOf(std::string_view text, const std::vector<std::size_t>& lineStarts);

// Whether a word reads as a character code where a table expects one: one character, a
// number, or the name of a control code.
bool isCharacterCode(std::string_view word);

}  // namespace prn::lsp
