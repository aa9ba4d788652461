// One open document as every feature of the language server reads it: the editor's text, the
// description it stands for with the places of each in the other, its outline and the
// checker's findings, all made once when the text comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/finding.h"
#include "lsp/document_text.h"
#include "lsp/outline.h"

namespace prn::lsp {

struct Document {
  std::int64_t version = 0;
  std::string utf8;  // the editor's text as it came
  DocumentText text;
  Outline outline;
  FileReport report;  // the checker's findings on the text as a file would hold it

  // What a word of the outline reads, in code page 866.
  std::string_view wordText(const Word& word) const;
  // The editor's range of offsets [begin, end) of text.text().
  Range rangeOf(std::size_t begin, std::size_t end) const;
};

// Text put in place of a range of the editor's text.
struct TextEdit {
  Range range;
  std::string newText;  // UTF-8
};

// Text of a document as an answer quotes it, in UTF-8: at most `limit` characters and "..."
// where it is cut, so that no answer grows with a word or a line.
inline constexpr std::size_t kMaxQuoted = 80;
std::string quotedText(std::string_view cp866, std::size_t limit = kMaxQuoted);

// The document `uri` names, at `version`, holding `utf8`.
Document openDocument(const std::string& uri, std::int64_t version, std::string utf8);

}  // namespace prn::lsp
