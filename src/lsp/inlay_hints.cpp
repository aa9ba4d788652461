#include "lsp/inlay_hints.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/decimal.h"
#include "base/format.h"
#include "base/limits.h"
#include "front/sequences.h"

namespace prn::lsp {
namespace {

// The word as the reader holds it: cut at its first kMaxWord characters.
std::string_view readWord(std::string_view word) {
  return word.substr(0, kMaxWord);
}

// The codes a sequence's words store, in decimal as the language writes them, a parameter
// group as it is written; up to a word that is no code, where the translation stops.
std::string sequenceLabel(const Document& document, const Word* from, const Word* to) {
  std::string label;
  for (const Word* word = from; word != to; ++word) {
    const std::string_view text = readWord(document.wordText(*word));
    if (!label.empty()) label += ' ';
    if (isParameterGroup(text)) {
      label += quotedText(text);
      continue;
    }
    const int code = charCodeOf(text);
    if (code == kNoCode) {
      label += '?';
      break;
    }
    appendDecimal(label, code & 0xFF);
  }
  return label;
}

// The value a number is stored as, where it is not the number written.
std::optional<std::string> numberLabel(const Document& document, const Word& word) {
  const std::string_view written = document.wordText(word);
  const std::string_view read = readWord(written);
  const WrittenNumber number = readWrittenNumber(written);
  if (!number.hasDigits) return std::nullopt;
  const int value = parseDecimal(read);
  const int stored = document.outline.numberBits(word) == 8 ? value & 0xFF : value;
  if (stored == number.value) return std::nullopt;
  return decimalText(stored);
}

}  // namespace

std::vector<InlayHint> inlayHintsIn(const Document& document, std::size_t begin, std::size_t end) {
  const std::vector<Word>& words = document.outline.words;
  std::vector<InlayHint> hints;
  auto word = std::lower_bound(words.begin(), words.end(), begin,
                               [](const Word& w, std::size_t at) { return w.begin < at; });
  while (word != words.end() && word->begin < end) {
    if (word->role == WordRole::SequenceWord) {
      // The sequence's words run to the end of its line.
      auto last = word;
      while (last + 1 != words.end() && (last + 1)->role == WordRole::SequenceWord &&
             document.text.lineIndexOf((last + 1)->begin) == document.text.lineIndexOf(word->begin))
        ++last;
      hints.push_back(
          {document.text.positionOf(last->end), sequenceLabel(document, &*word, &*last + 1)});
      word = last + 1;
      continue;
    }
    if (word->role == WordRole::Number || word->role == WordRole::TableValue)
      if (std::optional<std::string> label = numberLabel(document, *word))
        hints.push_back({document.text.positionOf(word->end), std::move(*label)});
    ++word;
  }
  return hints;
}

}  // namespace prn::lsp
