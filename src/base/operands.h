// What follows a command word or a keyword on its line, as its handler reads it. The handlers'
// own tables say it of each word, so the tools that read a description without translating it
// (the checker's notes, the editor's outline, completion) follow the translator.
#pragma once

#include <string_view>

namespace prn {

enum class Operand {
  None,               // nothing: the words after it are passed over
  Sequence,           // a printer control sequence, to the end of the line
  Number8,            // a number kept in a byte
  Number16,           // a number kept in 16 bits
  FileName,           // a name stored as written: a file sent to the printer
  FontName,           // the name of a font defined before
  FontHeader,         // a new font's name, then "=" and a file name for a graphical font
  AssignmentName,     // the name of a new assignment
  Parameters,         // letter=value parameters, then the numbered lines they count
  ProportionalTable,  // code=width entries, up to the first word that is no code
  RecodeTable,        // code=newcode and code=font newcode entries, likewise
  Unsupported,        // nothing: the translation stops at the keyword
};

// A keyword that begins a line of a block, and what follows it there.
struct Keyword {
  std::string_view word;
  Operand operand = Operand::None;
};

// The numbered lines after a SCAN or PASS line: the letter of their labels (S1, S2...) and the
// first letter of the parameter whose value counts them.
struct NumberedLines {
  char label = '\0';
  char countedBy = '\0';
};

}  // namespace prn
