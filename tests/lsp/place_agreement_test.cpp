// Every diagnostic of the checker's that the server publishes stands where prncheck puts its
// finding: over generated documents with every kind of line end, Ctrl-Z, tabs, Cyrillic
// letters, characters code page 866 lacks, and errors anywhere.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "check/check.h"
#include "lsp/diagnostics.h"
#include "lsp/document.h"

namespace prn::lsp {

void PrintTo(const Position& position, std::ostream* out) {
  *out << position.line << ":" << position.character;
}

namespace {

// The editor's place of each byte the translator reads, line by line as the translator counts
// them (a line's line feed included, at the carriage return before it if any, where the
// editor's line ends; the last line ends with the place of the text's end, after its last
// character but a carriage return).
class TranslatorPlaces {
 public:
  explicit TranslatorPlaces(std::string_view utf8) {
    lines_.emplace_back();
    Position at;
    Position end;  // after the last character the translator reads
    std::optional<Position> carriageReturn;
    for (std::size_t i = 0; i < utf8.size();) {
      const std::optional<Utf8Character> c = decodeUtf8(utf8.substr(i));
      const char32_t code = c ? c->codePoint : 0xFFFD;
      i += c ? c->length : 1;
      const Position place = at;
      if (code == 0x1A) break;
      const bool lineEnds = code == '\n' || (code == '\r' && (i == utf8.size() || utf8[i] != '\n'));
      if (lineEnds)
        at = {at.line + 1, 0};
      else
        at.character += code >= 0x10000 ? 2 : 1;
      if (code == '\r') {  // the translator never sees one
        carriageReturn = place;
        continue;
      }
      lines_.back().push_back(code == '\n' && carriageReturn ? *carriageReturn : place);
      carriageReturn.reset();
      end = at;
      if (code == '\n') lines_.emplace_back();
    }
    lines_.back().push_back(end);
  }

  // The editor's place of prncheck's LINE:COLUMN, a column past its line at the line's end.
  Position of(std::uint64_t line, std::uint64_t column) const {
    if (line == 0 || line > lines_.size()) return lines_.back().back();
    const std::vector<Position>& places = lines_[line - 1];
    return places[std::min<std::uint64_t>(column == 0 ? 0 : column - 1, places.size() - 1)];
  }

 private:
  std::vector<std::vector<Position>> lines_;
};

// A document of random lines built from the language's words, stray words, and the
// characters whose places are hard to count.
std::string randomDocument(std::mt19937& random) {
  static const char* const kPieces[] = {"FONT",
                                        "roman",
                                        "INIT",
                                        "ESC",
                                        "@",
                                        "PRINT",
                                        "DENSITY",
                                        "10",
                                        "300",
                                        "F0",
                                        "=",
                                        "ASSIGNMENT",
                                        "SCAN",
                                        "LOAD",
                                        "xyz",
                                        ";",
                                        "\t",
                                        "  ",
                                        "\xD0\xBA\xD0\xBE\xD1\x82" /* кот */,
                                        "\xE2\x82\xAC" /* € */,
                                        "\xF0\x9F\x98\x80" /* an emoji: two UTF-16 units */,
                                        "\xD0\xB6" /* ж */};
  static const char* const kLineEnds[] = {"\n", "\n", "\r\n", "\r", "\x1A", ""};
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  std::string text;
  const std::size_t lines = 1 + pick(8);
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t words = pick(6);
    for (std::size_t word = 0; word < words; ++word) {
      if (word > 0 && pick(3) > 0) text += ' ';
      text += kPieces[pick(std::size(kPieces))];
    }
    text += kLineEnds[pick(std::size(kLineEnds))];
  }
  return text;
}

TEST(PlaceAgreement, EveryCheckerDiagnosticStandsWhereItsFindingDoes) {
  std::mt19937 random(21);
  for (int round = 0; round < 600; ++round) {
    const std::string utf8 = randomDocument(random);
    const Document document = openDocument("file:///d.txt", 1, utf8);
    const FileReport report = checkDescriptionBytes("file:///d.txt", document.text.description());
    const TranslatorPlaces places(utf8);
    std::vector<Diagnostic> checker;
    for (Diagnostic& diagnostic : diagnosticsOf(document))
      if (diagnostic.source == "prncheck" && diagnostic.severity != DiagnosticSeverity::Information)
        checker.push_back(std::move(diagnostic));
    ASSERT_EQ(checker.size(), report.findings.size()) << testing::PrintToString(utf8);
    for (std::size_t i = 0; i < checker.size(); ++i) {
      const Finding& finding = report.findings[i];
      const Position expected = places.of(finding.line, finding.column);
      EXPECT_EQ(checker[i].range.start, expected)
          << testing::PrintToString(utf8) << " " << finding.line << ":" << finding.column << " "
          << finding.message;
      ASSERT_EQ(checker[i].related.size(), finding.notes.size());
      for (std::size_t n = 0; n < finding.notes.size(); ++n)
        EXPECT_EQ(checker[i].related[n].range.start,
                  places.of(finding.notes[n].line, finding.notes[n].column))
            << testing::PrintToString(utf8);
    }
  }
}

}  // namespace
}  // namespace prn::lsp
