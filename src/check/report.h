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

// How the text report will be shown: as its bytes, or in the terminal form, in which a
// control character of a source line takes the columns of its escaped form.
enum class ReportShown { AsBytes, ControlsEscaped };

// Appends the text report of one file: for each finding a line
// FILE:LINE:COLUMN: SEVERITY: MESSAGE, then the source line and a caret under the place, and
// the finding's notes after it. A file name that holds a control character is written with it
// escaped, so that no name can forge a finding.
void appendTextReport(std::string& out, const FileReport& report,
                      ReportShown shown = ReportShown::AsBytes);

// The JSON document of a run over `reports`. Every string is UTF-8: text of a description
// (code page 866) is converted character for character; file names and the system's words
// are passed as they are, any byte that is no UTF-8 replaced by U+FFFD.
std::string jsonReport(const std::vector<FileReport>& reports);

}  // namespace prn
