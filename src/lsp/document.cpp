/*
 * Builds a document in dependency order: the UTF-8 text becomes code page 866 bytes, the outline
 * is made from the bytes the translator reads and their line starts, and the checker gets the
 * fuller description. Words hold offsets into the translated text, which rangeOf turns back into
 * editor places.
 */
#include "lsp/document.h"

#include <utility>
#include <vector>

#include "base/cp866.h"
#include "check/check.h"

namespace prn::lsp {

std::string_view Document::wordText(const Word& word) const {
  return std::string_view(text.text()).substr(word.begin, word.end - word.begin);
}

Range Document::rangeOf(std::size_t begin, std::size_t end) const {
  return {text.positionOf(begin), text.positionOf(end)};
}

std::string quotedText(std::string_view cp866, std::size_t limit) {
  // The limit counts bytes before conversion, one to a character, so a cut splits none.
  if (cp866.size() <= limit) return cp866ToUtf8(cp866);
  return cp866ToUtf8(cp866.substr(0, limit)) + "...";
}

Document openDocument(const std::string& uri, std::int64_t version, std::string utf8) {
  DocumentText text(utf8);
  Outline outline = outlineOf(text.text(), [&] {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.lineCount(); ++i) starts.push_back(text.lineStart(i));
    return starts;
  }());
  FileReport report = checkDescriptionBytes(uri, text.description());
  // The moves come last because the steps above still read these objects.
  return Document{version, std::move(utf8), std::move(text), std::move(outline), std::move(report)};
}

}  // namespace prn::lsp
