// The editor's formatting: the edits that lay a document out, for the whole text or the lines
// of a range, each held to the formatter's guarantee on the whole text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

struct TextEdit {
  Range range;
  std::string newText;  // UTF-8
};

// One edit for each line that changes, replacing what the line holds before its line end. A
// range formats the lines it touches (a range that ends at the start of a line leaves that
// line out). No edit at all where the formatter refuses the text, and none on a line holding
// a character that code page 866 has no byte for, or where a lone carriage return makes the
// editor count lines otherwise than the translator.
std::vector<TextEdit> formattingEdits(const Document& document,
                                      std::optional<Range> range = std::nullopt);

}  // namespace prn::lsp
