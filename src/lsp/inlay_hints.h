// What the translator stores where the text does not show it, as an editor's inlay hints: the
// codes of a sequence line, and the value a number is kept as when it wraps or is cut.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

struct InlayHint {
  Position position;  // right after the word or the line it is about
  std::string label;  // UTF-8
};

// The hints of the words that begin in [begin, end) of the document's text, in their order.
std::vector<InlayHint> inlayHintsIn(const Document& document, std::size_t begin, std::size_t end);

}  // namespace prn::lsp
