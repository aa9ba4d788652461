#include "check/report.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/cp866.h"
#include "base/format.h"
#include "platform/console.h"

namespace prn {

std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      break;
  }
  return "note";
}

namespace {

// A line feed in a message (the end of a line quoted as a token) would break the report's
// one-line form, so it is written as "\n".
std::string oneLine(std::string_view message) {
  std::string out;
  for (char c : message) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// A file name as the report line writes it: as it is, which the editors' error formats read,
// unless it holds a control character (a line feed would begin a line that reads as a finding
// of its own): then each is escaped, a line feed as "\n" and the others as three octal digits,
// and a backslash is doubled so that the escapes read back.
std::string reportedFileName(std::string_view name) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::none_of(name.begin(), name.end(), control)) return std::string(name);
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else if (control(c))
      out += {'\\', static_cast<char>('0' + (byte >> 6)),
              static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7))};
    else
      out += c;
  }
  return out;
}

// The excerpt, then a caret under its place; tabs before it are copied, so the caret stands
// under its character whatever a tab's width on the screen, and in the terminal form an
// escaped byte before it takes the columns of its escape.
void appendCaret(std::string& out, const Excerpt& excerpt, ReportShown shown) {
  out += excerpt.text;
  out += '\n';
  for (std::size_t i = 0; i < excerpt.caret; ++i) {
    const auto byte = static_cast<unsigned char>(i < excerpt.text.size() ? excerpt.text[i] : ' ');
    if (byte == '\t')
      out += '\t';
    else if (shown == ReportShown::ControlsEscaped && isShownEscaped(byte))
      out.append(shownEscaped(byte).size(), ' ');
    else
      out += ' ';
  }
  out += "^\n";
}

void appendFinding(std::string& out, const Finding& finding, ReportShown shown) {
  out += reportedFileName(finding.file);
  if (finding.line > 0) {
    out += ':';
    out += decimalText(static_cast<long long>(finding.line));
    out += ':';
    out += decimalText(static_cast<long long>(finding.column));
  }
  out += ": ";
  out += severityWord(finding.severity);
  out += ": ";
  out += findingMessage(finding);
  out += '\n';
  if (finding.excerpt) appendCaret(out, *finding.excerpt, shown);
  for (const Finding& note : finding.notes) appendFinding(out, note, shown);
}

}  // namespace

std::string findingMessage(const Finding& finding) {
  std::string out = oneLine(finding.message);
  if (finding.severity == Severity::Error && finding.command) {
    if (finding.command->empty())
      out += " (before any command)";
    else
      appendFormatted(out, " (in %s command)", {*finding.command});
  }
  if (finding.moreOnLine > 0)
    appendFormatted(out, " (and %s more on this line)",
                    {decimalText(static_cast<long long>(finding.moreOnLine))});
  return out;
}

namespace {

void appendLeftOut(std::string& out, const FileReport& report, std::uint64_t count,
                   std::string_view what) {
  appendFormatted(out, "%s: note: %s more %s not shown\n",
                  {reportedFileName(report.file), decimalText(static_cast<long long>(count)),
                   std::string(what)});
}

using Json = nlohmann::ordered_json;

// A finding with a place quotes its description; one about the file as a whole holds the
// file's name and the system's words.
std::string jsonText(std::string_view bytes, bool fromDescription) {
  if (!fromDescription) return std::string(bytes);
  return cp866ToUtf8(bytes);
}

Json jsonFinding(const Finding& finding) {
  const bool placed = finding.line > 0;
  Json json;
  json["file"] = finding.file;
  json["line"] = placed ? Json(finding.line) : Json(nullptr);
  json["column"] = placed ? Json(finding.column) : Json(nullptr);
  json["end_column"] = finding.endColumn ? Json(*finding.endColumn) : Json(nullptr);
  json["severity"] = severityWord(finding.severity);
  json["message"] = jsonText(finding.message, placed);
  json["command"] = finding.command ? Json(jsonText(*finding.command, true)) : Json(nullptr);
  json["more_on_line"] = finding.moreOnLine;
  Json notes = Json::array();
  for (const Finding& note : finding.notes) notes.push_back(jsonFinding(note));
  json["notes"] = std::move(notes);
  return json;
}

}  // namespace

void appendTextReport(std::string& out, const FileReport& report, ReportShown shown) {
  bool leftOutShown = report.warningsLeftOut == 0;
  for (const Finding& finding : report.findings) {
    // The count of the warnings left out closes the warnings, before the error.
    if (!leftOutShown && finding.severity != Severity::Warning) {
      appendLeftOut(out, report, report.warningsLeftOut, "warnings");
      leftOutShown = true;
    }
    appendFinding(out, finding, shown);
  }
  if (!leftOutShown) appendLeftOut(out, report, report.warningsLeftOut, "warnings");
  if (report.errorsLeftOut > 0) appendLeftOut(out, report, report.errorsLeftOut, "errors");
}

std::string jsonReport(const std::vector<FileReport>& reports) {
  Json files = Json::array();
  for (const FileReport& report : reports) {
    Json findings = Json::array();
    for (const Finding& finding : report.findings) findings.push_back(jsonFinding(finding));
    Json file;
    file["file"] = report.file;
    file["findings"] = std::move(findings);
    file["warnings_left_out"] = report.warningsLeftOut;
    // Only past the limit of errors, so that a report within it reads as it always has.
    if (report.errorsLeftOut > 0) file["errors_left_out"] = report.errorsLeftOut;
    files.push_back(std::move(file));
  }
  Json document;
  document["files"] = std::move(files);
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace prn
