// What an editor shows as the document's problems: the characters code page 866 cannot hold,
// and the checker's findings, each at its place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"

namespace prn::lsp {

enum class DiagnosticSeverity { Error, Warning, Information };

// A note that explains a diagnostic, at its own place in the same document.
struct RelatedNote {
  Range range;
  std::string message;  // UTF-8
};

struct Diagnostic {
  Range range;
  DiagnosticSeverity severity = DiagnosticSeverity::Error;
  std::string_view source;  // the program whose finding it is: "prnls" or "prncheck"
  std::string message;      // UTF-8
  std::vector<RelatedNote> related;
};

std::vector<Diagnostic> diagnosticsOf(const Document& document);

}  // namespace prn::lsp
