// The two forms of prncheck's report: text lines that editors and build tools read, and one
// JSON document for scripts, editors and CI annotations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"

namespace prn {

// A finding's message as its report line prints it: the words on one line (a line feed quoted
// as "\n"), the command of an error, and how many more of its kind the line holds.
std::string findingMessage(const Finding& finding);

// Appends the text report of one file: for each finding a line
// FILE:LINE:COLUMN: SEVERITY: MESSAGE, then the source line and a caret under the place, and
// the finding's notes after it.
void appendTextReport(std::string& out, const FileReport& report);

// The JSON document of a run over `reports`. Every string is UTF-8: text of a description
// (code page 866) is converted character for character; file names and the system's words
// are passed as they are, any byte that is no UTF-8 replaced by U+FFFD.
std::string jsonReport(const std::vector<FileReport>& reports);

}  // namespace prn
