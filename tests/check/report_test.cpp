/*
 * Checks how the findings of a description check are written, as a JSON document and as plain
 * text. The JSON cases parse the output and compare values, and four of the five get their report
 * from checkDescriptionBytes, so they pin positions and messages along with the form. Reports for
 * files that cannot be read come from unopenedDescription, and the caret test fills a report by
 * hand to choose its excerpt. The text cases compare the written bytes themselves.
 */
#include "check/report.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "check/check.h"

namespace prn {
namespace {

using Json = nlohmann::json;

// Parsing before the comparison makes key order and spacing irrelevant, and output that is not
// valid JSON throws and fails the test. The single report ends up as files[0].
Json documentOf(const FileReport& report) {
  return Json::parse(jsonReport({report}));
}

// The document of one file whose findings are `findings`, written as JSON.
Json fileDocument(std::string_view file, std::string_view findings, int leftOut = 0) {
  // Both pieces are pasted in unescaped: `file` must hold nothing JSON would escape, and
  // `findings` must be a whole array.
  return Json::parse(R"({"files": [{"file": ")" + std::string(file) + R"(", "findings": )" +
                     std::string(findings) + R"(, "warnings_left_out": )" +
                     std::to_string(leftOut) + "}]}");
}

// What a driver needs after its font "a".
constexpr std::string_view kRest =
    "INITIAL a\nPASS N=1 Q=1\n P1 V=8 S=0\nGRAPHICS\n DENSITY 120\n"
    "VERTICAL\n MOVEMENT ESC J %d\n VMI 216\n MAX 2376\nASSIGNMENT s\n";

// The word is six bytes, a tab and WIDTH, so it runs from column 1 to end_column 7, which is one
// past its last byte. Because of the tab it is no WIDTH command, and the font stays without a
// width.
TEST(JsonReport, AnErrorCarriesItsNotesAsRelatedFindings) {
  EXPECT_EQ(documentOf(checkDescriptionBytes("d.txt", "FONT a\n\tWIDTH 12\n" + std::string(kRest))),
            fileDocument("d.txt", R"([
    {"file": "d.txt", "line": 2, "column": 1, "end_column": 7, "severity": "error",
     "message": "WIDTH not defined in font 'a'", "command": "FONT", "more_on_line": 0,
     "notes": [
       {"file": "d.txt", "line": 2, "column": 1, "end_column": 7, "severity": "note",
        "message": "this word starts with a tab, which belongs to the word: only blanks separate words and indent lines",
        "command": null, "more_on_line": 0, "notes": []}]}])"));
}

// 300 modulo 256 is 44. 301 is out of range in the same way but gets no finding of its own: it is
// the 1 in more_on_line. The line has 12 characters, so what is missing at the end is reported at
// column 13, with a null end_column because no word stands there.
TEST(JsonReport, WarningsCountTheirKindOnTheLineAndTheEndHasNoWord) {
  EXPECT_EQ(documentOf(checkDescriptionBytes("d.txt", "INIT 300 301\n")), fileDocument("d.txt", R"([
    {"file": "d.txt", "line": 1, "column": 6, "end_column": 9, "severity": "warning",
     "message": "300 is stored as 44: numbers are kept modulo 256 here", "command": "INIT",
     "more_on_line": 1, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No any font definition", "command": "INIT", "more_on_line": 0,
     "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No INITIAL font", "command": "INIT", "more_on_line": 0, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No PASS definition", "command": "INIT", "more_on_line": 0, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "GRAPHICS DENSITY undefined", "command": "INIT", "more_on_line": 0, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No VERTICAL definition", "command": "INIT", "more_on_line": 0, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No any ASSIGNMENT", "command": "INIT", "more_on_line": 0, "notes": []}])"));
}

// The flag says whether the file exists. When it is true the system's reason becomes a note; when
// it is false the notes array is there but empty.
TEST(JsonReport, AFileThatCannotBeReadHasNoPlaceAndTheSystemsReason) {
  EXPECT_EQ(documentOf(unopenedDescription("d.txt", {true, "Permission denied"})),
            fileDocument("d.txt", R"([
    {"file": "d.txt", "line": null, "column": null, "end_column": null, "severity": "error",
     "message": "Cannot find printer driver 'd.txt'", "command": null, "more_on_line": 0,
     "notes": [
       {"file": "d.txt", "line": null, "column": null, "end_column": null, "severity": "note",
        "message": "the file is there but cannot be read: Permission denied", "command": null,
        "more_on_line": 0, "notes": []}]}])"));
  // A file that is not there needs no reason.
  EXPECT_TRUE(documentOf(unopenedDescription(
      "d.txt", {false, "No such file or directory"}))["files"][0]["findings"][0]["notes"]
                  .empty());
}

TEST(JsonReport, DescriptionTextIsCodePage866AndFileNamesAreKeptAsUtf8) {
  // А (0x80), п (0xAF) and the no-break space (0xFF); the name's 0xE9 is no UTF-8.
  const std::string json =
      jsonReport({checkDescriptionBytes("caf\xE9.txt", "INIT \x80\xAF\xFF\n")});
  EXPECT_NE(json.find("'\xD0\x90\xD0\xBF\xC2\xA0'"), std::string::npos) << json;
  Json document = Json::parse(json);
  const Json& finding = document["files"][0]["findings"][0];
  // The lone byte 0xE9 became U+FFFD, the replacement character, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(finding["file"], "caf\xEF\xBF\xBD.txt");
  EXPECT_EQ(finding["message"], "Bad ASCII code mnemonics '\xD0\x90\xD0\xBF\xC2\xA0'");
}

TEST(JsonReport, TheLimitOfWarningsAppliesAsInTheText) {
  std::string text;
  for (int i = 0; i < 130; ++i) text += "INIT 300\n";
  // Each line gives one warning, so 130 warnings less the 100 shown leave 30 out. A description of
  // INIT lines alone has six errors at its end, as the test above shows, yet one is listed here.
  Json file =
      documentOf(checkDescriptionBytes("d.txt", text, {true, kMaxWarningsShown, 1}))["files"][0];
  EXPECT_EQ(file["findings"].size(), 101u);  // the warnings shown and the error
  EXPECT_EQ(file["warnings_left_out"], 30);
}

TEST(TextReport, AFileThatCannotBeReadGivesTheTranslatorsMessageAndTheReason) {
  std::string out;
  appendTextReport(out, unopenedDescription("d.txt", {true, "Is a directory"}));
  EXPECT_EQ(out,
            "d.txt: error: Cannot find printer driver 'd.txt'\n"
            "d.txt: note: the file is there but cannot be read: Is a directory\n");
}

// A file name is written as it is unless it holds a control character: then no line of the
// report can begin inside it, and the escapes read back (a backslash is doubled only then).
TEST(TextReport, AFileNameWithAControlCharacterIsQuoted) {
  struct Case {
    std::string name, written;
  };
  // A line feed is written \n, the other control bytes as three octal digits: tab is \011 and 0x1B
  // is \033. The Windows path has no control byte, so its backslashes stay single. One name is
  // built with an explicit length because it ends in a NUL.
  const Case cases[] = {
      {"d.txt", "d.txt"},
      {"C:\\dir\\d.txt", "C:\\dir\\d.txt"},
      {"a\nb.txt:9:9: error: x", "a\\nb.txt:9:9: error: x"},
      {"a\tb\\c", "a\\011b\\\\c"},
      {std::string("\x1B[2J\x7F\r\0", 7), "\\033[2J\\177\\015\\000"},
      {"\xE0\xAE\n", "\xE0\xAE\\n"},  // code page 866 letters stay
  };
  for (const Case& c : cases) {
    std::string out;
    FileReport report = unopenedDescription(c.name, {false, ""});
    // A left-out warning adds a second line that starts with the file name, so both places are
    // checked.
    report.warningsLeftOut = 1;
    appendTextReport(out, report);
    EXPECT_TRUE(out.starts_with(c.written + ": note: 1 more warnings not shown\n" + c.written +
                                ": error: Cannot find printer driver '"))
        << out;
    // Two line ends for two lines show that the one inside a name was not copied through.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  }
}

// The terminal form shows an escaped byte in its escape's columns: the caret line has as many
// blanks, and copies tabs as ever.
TEST(TextReport, TheCaretCountsTheColumnsATerminalIsShown) {
  struct Case {
    std::string text;
    // A byte offset into `text`, not a screen column.
    std::size_t caret;
    std::string asBytes, escaped;  // the caret line before its "^"
  };
  // "\x1B" and "b" are separate literals because b is a hex digit and would be read into the
  // escape. Bytes from 0x80 up and a plain backslash take one column in both forms.
  const Case cases[] = {
      {"ab", 1, " ", " "},
      {"\x1B"
       "b",
       1, " ", "   "},
      {std::string("\0\x01\x08\x7F\t", 5) + "x", 5, "    \t", "           \t"},
      {"\x80\xFF\\x", 3, "   ", "   "},
  };
  for (const Case& c : cases) {
    Finding finding;
    finding.file = "d.txt";
    finding.line = finding.column = 1;
    finding.message = "m";
    finding.excerpt = Excerpt{c.text, c.caret};
    FileReport report;
    report.findings.push_back(finding);
    // The excerpt line is the same raw text in both forms: ControlsEscaped widens the caret line
    // alone and leaves the escaping of the excerpt to whoever prints it.
    const std::string head = "d.txt:1:1: error: m\n" + c.text + "\n";
    std::string out;
    appendTextReport(out, report);
    EXPECT_EQ(out, head + c.asBytes + "^\n");
    // appendTextReport adds to what the string already holds, so it is emptied between the two
    // forms.
    out.clear();
    appendTextReport(out, report, ReportShown::ControlsEscaped);
    EXPECT_EQ(out, head + c.escaped + "^\n");
  }
}

}  // namespace
}  // namespace prn
