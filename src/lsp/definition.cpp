/*
 * Resolves the font name at an offset through the document's outline.
 */
#include "lsp/definition.h"

namespace prn::lsp {

std::optional<Range> definitionAt(const Document& document, std::size_t offset) {
  const Word* word = document.outline.wordAt(offset);
  if (!word || (word->role != WordRole::FontReference && word->role != WordRole::FontDefinition))
    return std::nullopt;
  // A definition is looked up by name too, so a repeated name leads wherever fontNamed picks.
  const Section* font = document.outline.fontNamed(document.wordText(*word));
  if (!font) return std::nullopt;
  return document.rangeOf(font->nameBegin, font->nameEnd);
}

}  // namespace prn::lsp
