// A font's name wherever it stands: its definition and its references (INITIAL, the slots of
// an assignment, the fonts of RECODE entries), to find, highlight and rename them together.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

struct FontWord {
  Range range;
  bool definition = false;  // the FONT line's name
};

// The words that name the font named at `offset`, in the order of the text; empty where no
// font's name stands.
std::vector<FontWord> fontWordsAt(const Document& document, std::size_t offset);

// The name's word at `offset` when it is a font's, to be renamed.
std::optional<Range> renamableAt(const Document& document, std::size_t offset);

// The edits that give the font named at `offset` the name `newName` (UTF-8) everywhere, or
// why it cannot have it.
std::variant<std::vector<TextEdit>, std::string> renameFont(const Document& document,
                                                            std::size_t offset,
                                                            std::string_view newName);

}  // namespace prn::lsp
