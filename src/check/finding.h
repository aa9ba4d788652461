// What prncheck finds in a description, as data: the text report, the JSON report and an
// editor's diagnostics are all made from these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prn {

enum class Severity { Error, Warning, Note };

// "error", "warning" or "note", as the reports print it.
std::string_view severityWord(Severity severity);

// The source line as a report shows it: the whole line, or a window around the place with
// "..." where it is cut; `caret` is the index of the place's character in `text`.
struct Excerpt {
  std::string text;
  std::size_t caret = 0;
};

struct Finding {
  std::string file;
  // Counted from 1, the column in characters (bytes) of the text as the translator reads it,
  // carriage returns dropped; 0 for a finding about the file as a whole, which has no place.
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  // One past the last column of the word at the place, where the place is a word.
  std::optional<std::uint64_t> endColumn;
  Severity severity = Severity::Error;
  // The translator's message without the ": " that joins it to its prefix, or the checker's
  // own words; its bytes are those of the description (code page 866) where it quotes it.
  std::string message;
  // The command the translation was reading ("" before the first command); none for a
  // finding about the file as a whole, and for notes.
  std::optional<std::string> command;
  // Findings of the same kind on the same line that are left out of the report.
  std::uint64_t moreOnLine = 0;
  std::optional<Excerpt> excerpt;
  // Related findings that explain this one (notes of an error).
  std::vector<Finding> notes;
};

// The check of one description.
struct FileReport {
  std::string file;
  std::vector<Finding> findings;      // in the order of the report: the warnings, then the errors
  std::uint64_t warningsLeftOut = 0;  // past the limit of warnings a file reports
  std::uint64_t errorsLeftOut = 0;    // past the limit of errors a file reports
  bool hasError = false;
  bool unreadable = false;  // it could not be opened or read through
};

}  // namespace prn
