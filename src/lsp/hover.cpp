/*
 * Finds the outline word at an offset, lets the word's role choose the explanation, and returns it
 * with the word's range in the editor. Most explanations come from the language help, while a font
 * is looked up in the document's own outline. An empty explanation means there is nothing to say,
 * and hoverAt turns it into no hover.
 */
#include "lsp/hover.h"

#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/operands.h"
#include "lsp/language_help.h"
#include "translate/commands.h"

namespace prn::lsp {
namespace {

std::string markdownWord(std::string_view word) {
  // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "`" + std::string.
  std::string out(1, '`');
  out += quotedText(word);
  out += '`';
  return out;
}

// Where a font is defined, or that none is.
std::string fontHelp(const Document& document, std::string_view name) {
  const Section* font = document.outline.fontNamed(name);
  if (!font) return formatMessage("no font named %s is defined", {markdownWord(name)});
  // This index counts the translator's lines and serves only to cut out the definition. The line
  // number shown comes from positionOf, since the editor also ends a line at a lone carriage
  // return and may count further; the 1 added makes it count from 1.
  const std::size_t line = document.text.lineIndexOf(font->begin);
  const std::size_t from = document.text.lineStart(line);
  const std::string definition =
      document.text.text().substr(from, document.text.lineEnd(line) - from);
  return formatMessage(
      "font defined on line %d: `%s`",
      {static_cast<int>(document.text.positionOf(font->begin).line + 1), quotedText(definition)});
}

// Whether a word of a SCAN or PASS block stands on one of its numbered lines: one whose first
// word is a label.
bool onNumberedLine(const Document& document, const Word& word) {
  const std::vector<Word>& words = document.outline.words;
  const std::size_t line = document.text.lineIndexOf(word.begin);
  // Walks back from the word to the first one on its line. The word must be an element of the
  // outline's own vector, not a copy: the loop steps through neighbours by pointer and stops at
  // words.data().
  const Word* first = &word;
  while (first != words.data() && document.text.lineIndexOf((first - 1)->begin) == line) --first;
  return first->role == WordRole::Label;
}

std::string helpOf(const Document& document, const Word& word) {
  const std::string_view text = document.wordText(word);
  switch (word.role) {
    case WordRole::Command:
      return commandHelp(text);
    case WordRole::Keyword:
      return keywordHelp(document.outline.blockOf(word), text);
    case WordRole::SequenceWord:
      return markdownWord(text) + ": " + sequenceWordHelp(text);
    case WordRole::TableCode:
      return markdownWord(text) + ": " + tableCodeHelp(text);
    case WordRole::TableValue:
    case WordRole::Number:
      return markdownWord(text) + ": " + numberHelp(text, document.outline.numberBits(word));
    case WordRole::FontReference:
    case WordRole::FontDefinition:
      return fontHelp(document, text);
    case WordRole::Parameter: {
      const std::string help =
          parameterHelp(document.outline.keywordOf(word), onNumberedLine(document, word), text);
      // Empty help stays empty, so that no hover shows a word followed by a bare colon.
      return help.empty() ? help : markdownWord(text) + ": " + help;
    }
    case WordRole::Label:
      return markdownWord(text) + ": " + numberedLineHelp(document.outline.keywordOf(word), text);
    case WordRole::Unknown:
      return markdownWord(text) + " is no command word: the translation stops here";
    default:
      return {};
  }
}

}  // namespace

std::optional<Hover> hoverAt(const Document& document, std::size_t offset) {
  const Word* word = document.outline.wordAt(offset);
  if (!word) return std::nullopt;
  std::string help = helpOf(document, *word);
  if (help.empty()) return std::nullopt;
  return Hover{std::move(help), document.rangeOf(word->begin, word->end)};
}

}  // namespace prn::lsp
