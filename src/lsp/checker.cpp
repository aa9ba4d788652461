/*
 * Runs the byte checker on a description and reads its text report back, line by line, into
 * findings with their notes attached.
 */
#include "lsp/checker.h"

#include <sstream>

#include "check/check.h"

namespace prn::lsp {

// TODO(prnls): take the checker's findings as data once it hands them out.
std::vector<CheckerFinding> checkDescription(std::string_view description) {
  std::string report;
  checkBytes("", description, report);
  std::vector<CheckerFinding> findings;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // With the empty name given to checkBytes, a finding's line starts at the ':' that follows the
    // name; other lines are skipped.
    if (line.empty() || line[0] != ':') continue;
    CheckerFinding finding;
    std::size_t at = 1;
    auto number = [&] {
      std::uint64_t value = 0;
      while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        value = value * 10 + (line[at++] - '0');
      ++at;  // the ':' after it
      return value;
    };
    finding.line = number();
    finding.column = number();
    // For ":3:14: error: bad" the two calls leave `at` on the blank at 6, so the rest starts at 7:
    // "error: bad".
    const std::string rest = line.substr(at + 1);
    const std::size_t colon = rest.find(": ");
    const std::string severity = rest.substr(0, colon);
    finding.message = rest.substr(colon + 2);
    finding.severity = severity == "error"     ? CheckerFinding::Severity::Error
                       : severity == "warning" ? CheckerFinding::Severity::Warning
                                               : CheckerFinding::Severity::Note;
    // A note, or any unrecognised severity, joins the finding before it; with none before, it
    // stands alone.
    if (finding.severity == CheckerFinding::Severity::Note && !findings.empty())
      findings.back().notes.push_back(std::move(finding));
    else
      findings.push_back(std::move(finding));
  }
  return findings;
}

}  // namespace prn::lsp
