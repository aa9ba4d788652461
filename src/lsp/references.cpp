/*
 * Finds the words that name one font and turns them into places to show or into edits that rename
 * it. fontWordAt picks the font's word at an offset; fontWordsAt then gathers each font word of
 * the outline with the same text, and renameFont makes one edit of each. A new name is checked in
 * its code page 866 form, while the edits carry it in UTF-8.
 */
#include "lsp/references.h"

#include "base/cp866.h"
#include "base/decimal.h"
#include "base/format.h"
#include "front/lexical.h"

namespace prn::lsp {
namespace {

bool namesFont(const Word& word) {
  return word.role == WordRole::FontDefinition || word.role == WordRole::FontReference;
}

// An empty word is refused, since it has no text to compare or replace.
const Word* fontWordAt(const Document& document, std::size_t offset) {
  const Word* word = document.outline.wordAt(offset);
  return word && namesFont(*word) && word->end > word->begin ? word : nullptr;
}

// Why `name` (code page 866) cannot name a font, or nothing when it can: it must read as the
// one word it is, and as a font where a RECODE entry names one.
std::optional<std::string> badFontName(const Document& document, std::string_view name) {
  // Splitting must give back the whole name, so blanks at its ends are refused too.
  const std::vector<TextToken> tokens = tokensOf(name);
  if (tokens.size() != 1 || tokens[0].text != name)
    return std::string("a font's name is one word, without blanks or \"=\"");
  if (name.starts_with(';')) return std::string("a word that begins with ';' is a comment");
  // In a RECODE entry "A = 2nd 65" the outline takes 2nd for the entry's value and 65 for the next
  // entry's code.
  if (startsWithDigit(name))
    return std::string("a RECODE entry reads a name that begins with a digit as a code");
  if (name.find('\0') != std::string_view::npos || name.find('\x1A') != std::string_view::npos ||
      name.find('\r') != std::string_view::npos)
    return std::string("a font's name holds no control characters that end a line or the text");
  // The present name of a defined font is refused here too, since its own section matches.
  if (document.outline.fontNamed(name))
    return formatMessage("a font named %s is defined already", {quotedText(name)});
  return std::nullopt;
}

}  // namespace

// Names are compared byte for byte, so two that differ in case are two fonts.
std::vector<FontWord> fontWordsAt(const Document& document, std::size_t offset) {
  const Word* at = fontWordAt(document, offset);
  if (!at) return {};
  const std::string_view name = document.wordText(*at);
  std::vector<FontWord> words;
  for (const Word& word : document.outline.words)
    if (namesFont(word) && document.wordText(word) == name)
      words.push_back(
          {document.rangeOf(word.begin, word.end), word.role == WordRole::FontDefinition});
  return words;
}

std::optional<Range> renamableAt(const Document& document, std::size_t offset) {
  const Word* word = fontWordAt(document, offset);
  if (!word) return std::nullopt;
  return document.rangeOf(word->begin, word->end);
}

std::variant<std::vector<TextEdit>, std::string> renameFont(const Document& document,
                                                            std::size_t offset,
                                                            std::string_view newName) {
  const std::vector<FontWord> words = fontWordsAt(document, offset);
  if (words.empty()) return std::string("no font's name stands here");
  const Cp866Text name = utf8ToCp866(newName);
  if (!name.unconvertible.empty())
    return std::string("the new name holds a character code page 866 cannot hold");
  if (std::optional<std::string> why = badFontName(document, name.bytes)) return *why;
  std::vector<TextEdit> edits;
  for (const FontWord& word : words) edits.push_back({word.range, std::string(newName)});
  return edits;
}

}  // namespace prn::lsp
