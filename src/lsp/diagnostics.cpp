#include "lsp/diagnostics.h"

#include <algorithm>

#include "base/cp866.h"
#include "base/format.h"
#include "check/report.h"

namespace prn::lsp {
namespace {

DiagnosticSeverity severityOf(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return DiagnosticSeverity::Error;
    case Severity::Warning:
      return DiagnosticSeverity::Warning;
    case Severity::Note:
      break;
  }
  return DiagnosticSeverity::Information;
}

// A finding's place: the word it names, or its character; the end of the text for a finding
// about the file as a whole.
Range rangeOf(const DocumentText& text, const Finding& finding) {
  if (finding.line == 0) {
    const Position end = text.positionOf(text.text().size());
    return {end, end};
  }
  const std::size_t start = text.offsetOf(finding.line, finding.column);
  const std::size_t end = finding.endColumn ? text.offsetOf(finding.line, *finding.endColumn)
                                            : std::min(start + 1, text.lineEnd(finding.line - 1));
  return {text.positionOf(start), text.positionOf(std::max(start, end))};
}

// The one line for the findings of a kind past the limit of a report.
Diagnostic leftOut(const DocumentText& text, std::string_view source, std::uint64_t count,
                   std::string_view what) {
  const Position end = text.positionOf(text.text().size());
  return {{end, end},
          DiagnosticSeverity::Information,
          source,
          formatMessage("%s more %s not shown",
                        {decimalText(static_cast<long long>(count)), std::string(what)}),
          {}};
}

// The error of a character with no code page 866 form, worded as prncheck words a finding.
std::string unmappableMessage(const Unmappable& character) {
  Finding finding;
  finding.message =
      "this character has no form in code page 866, the character set of descriptions";
  finding.moreOnLine = character.moreOnLine;
  return findingMessage(finding);
}

}  // namespace

std::vector<Diagnostic> diagnosticsOf(const Document& document) {
  const DocumentText& text = document.text;
  std::vector<Diagnostic> diagnostics;
  for (const Unmappable& character : text.unmappable())
    diagnostics.push_back(
        {character.range, DiagnosticSeverity::Error, "prnls", unmappableMessage(character), {}});
  if (text.unmappableLeftOut() > 0)
    diagnostics.push_back(leftOut(text, "prnls", text.unmappableLeftOut(),
                                  "characters without a code page 866 form"));
  // The checker's findings on the text as a file would hold it, as prncheck reports them.
  const FileReport& report = document.report;
  for (const Finding& finding : report.findings) {
    Diagnostic diagnostic{rangeOf(text, finding),
                          severityOf(finding.severity),
                          "prncheck",
                          cp866ToUtf8(findingMessage(finding)),
                          {}};
    // Many editors show neither related information nor its places, so each note is also in
    // the message, as prncheck's report words it, and a diagnostic of its own at its place.
    for (const Finding& note : finding.notes) {
      const std::string noteText = cp866ToUtf8(findingMessage(note));
      diagnostic.message += "\nnote: " + noteText;
      diagnostic.related.push_back({rangeOf(text, note), noteText});
    }
    std::vector<RelatedNote> notes = diagnostic.related;
    diagnostics.push_back(std::move(diagnostic));
    for (RelatedNote& note : notes)
      diagnostics.push_back(
          {note.range, DiagnosticSeverity::Information, "prncheck", std::move(note.message), {}});
  }
  if (report.warningsLeftOut > 0)
    diagnostics.push_back(leftOut(text, "prncheck", report.warningsLeftOut, "warnings"));
  if (report.errorsLeftOut > 0)
    diagnostics.push_back(leftOut(text, "prncheck", report.errorsLeftOut, "errors"));
  return diagnostics;
}

}  // namespace prn::lsp
