#include "check/report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "check/check.h"

namespace prn {
namespace {

using Json = nlohmann::json;

Json documentOf(const FileReport& report) {
  return Json::parse(jsonReport({report}));
}

// The document of one file whose findings are `findings`, written as JSON.
Json fileDocument(std::string_view file, std::string_view findings, int leftOut = 0) {
  return Json::parse(R"({"files": [{"file": ")" + std::string(file) + R"(", "findings": )" +
                     std::string(findings) + R"(, "warnings_left_out": )" +
                     std::to_string(leftOut) + "}]}");
}

TEST(JsonReport, AnErrorCarriesItsNotesAsRelatedFindings) {
  EXPECT_EQ(documentOf(checkDescriptionBytes("d.txt", "FONT a\n\tWIDTH 12\n")),
            fileDocument("d.txt", R"([
    {"file": "d.txt", "line": 2, "column": 1, "end_column": 7, "severity": "error",
     "message": "WIDTH not defined in font 'a'", "command": "FONT", "more_on_line": 0,
     "notes": [
       {"file": "d.txt", "line": 2, "column": 1, "end_column": 7, "severity": "note",
        "message": "this word starts with a tab, which belongs to the word: only blanks separate words and indent lines",
        "command": null, "more_on_line": 0, "notes": []}]}])"));
}

TEST(JsonReport, WarningsCountTheirKindOnTheLineAndTheEndHasNoWord) {
  EXPECT_EQ(documentOf(checkDescriptionBytes("d.txt", "INIT 300 301\n")), fileDocument("d.txt", R"([
    {"file": "d.txt", "line": 1, "column": 6, "end_column": 9, "severity": "warning",
     "message": "300 is stored as 44: numbers are kept modulo 256 here", "command": "INIT",
     "more_on_line": 1, "notes": []},
    {"file": "d.txt", "line": 1, "column": 13, "end_column": null, "severity": "error",
     "message": "No any font definition", "command": "INIT", "more_on_line": 0,
     "notes": []}])"));
}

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
  EXPECT_EQ(finding["file"], "caf\xEF\xBF\xBD.txt");
  EXPECT_EQ(finding["message"], "Bad ASCII code mnemonics '\xD0\x90\xD0\xBF\xC2\xA0'");
}

TEST(JsonReport, TheLimitOfWarningsAppliesAsInTheText) {
  std::string text;
  for (int i = 0; i < 130; ++i) text += "INIT 300\n";
  Json file = documentOf(checkDescriptionBytes("d.txt", text))["files"][0];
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

}  // namespace
}  // namespace prn
