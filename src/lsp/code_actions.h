// The quick fixes of a document's problems: each the edits that answer one diagnostic, made
// from the translator's own tables and the document's outline. JSON-free, so that any front
// end (the server, a web page) can offer them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/document.h"

namespace prn::lsp {

struct QuickFix {
  std::string title;  // UTF-8
  std::vector<TextEdit> edits;
  // The diagnostics it answers, as diagnosticsOf gives them: the error and its note, or the
  // warning.
  std::vector<Diagnostic> answers;
};

// The fixes of the document's diagnostics, in the order of the diagnostics.
std::vector<QuickFix> quickFixesOf(const Document& document);

// The editor's text with `edits` made, which do not overlap; edits at one place go in the
// order given.
std::string applyEdits(std::string_view utf8, const std::vector<TextEdit>& edits);

// The distance of two words by insertions, deletions, replacements and swaps of two
// neighbours, each counted 1.
std::size_t editDistance(std::string_view a, std::string_view b);

}  // namespace prn::lsp
