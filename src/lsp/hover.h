// What the word under the editor's cursor means, as an editor's hover shows it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "lsp/document.h"

namespace prn::lsp {

struct Hover {
  std::string markdown;  // UTF-8
  Range range;           // the word explained
};

// The explanation of the word at `offset` of the document's text; none where there is no
// word, or nothing to say of it.
std::optional<Hover> hoverAt(const Document& document, std::size_t offset);

}  // namespace prn::lsp
