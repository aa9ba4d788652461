/*
 * Turns the document's outline into the editor's symbol list in one pass, each section giving at
 * most one symbol, whose positions the document converts to ranges.
 */
#include "lsp/symbols.h"

namespace prn::lsp {

std::vector<Symbol> symbolsOf(const Document& document) {
  std::vector<Symbol> symbols;
  for (const Section& section : document.outline.sections) {
    // A command that matches no name below stays a Block, so a new one-line command must join the
    // skipped names or it is listed too.
    SymbolKind kind = SymbolKind::Block;
    if (section.command == "FONT")
      kind = SymbolKind::Font;
    else if (section.command == "ASSIGNMENT")
      kind = SymbolKind::Assignment;
    else if (section.command == "SCAN" || section.command == "PASS")
      kind = SymbolKind::Lines;
    else if (section.command == "INIT" || section.command == "LOAD" || section.command == "INITIAL")
      continue;
    const std::string name = section.name.empty()
                                 ? quotedText(section.command)
                                 : quotedText(section.command) + " " + quotedText(section.name);
    symbols.push_back({name, kind, document.rangeOf(section.begin, section.end),
                       document.rangeOf(section.nameBegin, section.nameEnd)});
  }
  return symbols;
}

}  // namespace prn::lsp
