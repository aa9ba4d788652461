// The document's outline as an editor lists it: the commands that own lines, with their names.
#pragma once

#include <string>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

enum class SymbolKind {
  Block,       // a command with a block of keyword lines: PRINT, GRAPHICS, VERTICAL...
  Font,        // a FONT
  Assignment,  // an ASSIGNMENT
  Lines,       // SCAN or PASS with its parameter lines
};

struct Symbol {
  std::string name;  // UTF-8: the command, and the name it gives
  SymbolKind kind = SymbolKind::Block;
  Range range;           // from the command word to the end of its last word
  Range selectionRange;  // the name, or the command word
};

// The sections of the outline, in the order of the text; the one-line commands (INIT, LOAD,
// INITIAL) are left out.
std::vector<Symbol> symbolsOf(const Document& document);

}  // namespace prn::lsp
