// What may be typed at the editor's cursor: the words a line may begin with, the control
// codes inside a sequence, the fonts where a font's name is expected.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

enum class CompletionKind {
  Keyword,      // a command word, or a keyword of the block the line continues
  ControlCode,  // the name of a control code, inside a sequence
  Font,         // a font defined before the cursor
};

struct CompletionItem {
  std::string label;  // UTF-8
  CompletionKind kind = CompletionKind::Keyword;
  std::string detail;  // UTF-8
};

// The words that may go where the word being typed ends, at `offset` of the document's text.
std::vector<CompletionItem> completionAt(const Document& document, std::size_t offset);

}  // namespace prn::lsp
