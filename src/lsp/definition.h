// Where the font named under the editor's cursor is defined.
#pragma once

#include <cstddef>
#include <optional>

#include "lsp/document.h"

namespace prn::lsp {

// The name of the FONT line that defines the font named at `offset` of the document's text;
// none where no font is named, or the font is not defined.
std::optional<Range> definitionAt(const Document& document, std::size_t offset);

}  // namespace prn::lsp
