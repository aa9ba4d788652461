// The quick fixes, each applied and checked again: what it answered is gone, and the text
// translates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "lsp/code_actions.h"
#include "lsp/diagnostics.h"
#include "lsp/document.h"

namespace prn::lsp {
namespace {

// A clean description, and the same with one slip in place of its line `from`.
constexpr std::string_view kHead =
    "FONT roman\n"
    "   WIDTH 12\n";
// The first line is 14 characters with its line feed, and cases() cuts it off with substr(14) to
// put a faulty one in its place, so the two must change together. GRAPHICS has no MAX here, which
// lets the search for "   MAX" land on VERTICAL's.
constexpr std::string_view kTail =
    "INITIAL roman\n"
    "PASS N=1 Q=1\n"
    "   P1 V=8 S=0\n"
    "GRAPHICS\n"
    "   DENSITY 60\n"
    "VERTICAL\n"
    "   MOVEMENT LF\n"
    "   VMI 6\n"
    "   MAX 66\n"
    "ASSIGNMENT standard\n";

// Many cases start from this text with one slip and expect it back byte for byte, so it must hold
// nothing that the checker reports.
std::string clean() {
  return std::string(kHead) + std::string(kTail);
}
// The head given must still define roman, since INITIAL in the tail names it.
std::string withHead(std::string_view head) {
  return std::string(head) + std::string(kTail);
}
std::string withTail(std::string_view tail) {
  return std::string(kHead) + std::string(tail);
}
// The text lands between the roman block and INITIAL and must end with its own line feed; it may
// be several lines, as in the PRINT case.
std::string withLine(std::string_view line) {
  return std::string(kHead) + std::string(line) + std::string(kTail);
}

// A SCAN and a GRAPHICS block for it; the pass is left to each case.
constexpr std::string_view kScan =
    "FONT roman\n"
    "   WIDTH 12\n"
    "INITIAL roman\n"
    "SCAN S=1 H=8 W=1 R=1 C=1 V=1 M=1 P=0 N=8 B=1\n"
    "   S1 ROW=0 COL=0 START=0 END=7\n";
// Starts after GRAPHICS, so that a case can write PASS and GRAPHICS itself between kScan and this,
// or leave out the part to be added.
constexpr std::string_view kScanTail =
    "VERTICAL\n"
    "   MOVEMENT LF\n"
    "   VMI 6\n"
    "   MAX 66\n"
    "ASSIGNMENT standard\n";

// The title picks one fix out of those offered, so it must match to the letter; fixed is compared
// as a whole text, line feeds included.
struct Case {
  const char* what;
  std::string text;   // the editor's, UTF-8
  std::string title;  // of the fix applied
  std::string fixed;  // the editor's text after it
};

// With a SCAN in the text the added PASS is expected to print scan 1 (S=1), without one scan 0.
// Where the text lacks its last line feed, the expected text has one put in before the new blocks.
std::vector<Case> cases() {
  const std::string scan(kScan), scanTail(kScanTail);
  // "пр" saved as UTF-8 (D0 BF D1 80) and shown by an editor that reads code page 866: the
  // four characters of those bytes there, which it sends as UTF-8.
  const std::size_t assignment = kTail.find("ASSIGNMENT");
  // Both offsets stand at the start of a line, before its indent, so a line feed put in there
  // makes an empty line and cuts no line in two.
  const std::size_t maxLine = kTail.find("   MAX");
  // The expected text holds the same four bytes again, now read as the two letters they spell in
  // UTF-8.
  const std::string utf8Saved = cp866ToUtf8("\xD0\xBF\xD1\x80");
  return {
      {"a lower-case command", withTail("initial roman\n" + std::string(kTail.substr(14))),
       "Write INITIAL in upper case", clean()},
      {"a lower-case keyword", withHead("FONT roman\n   width 12\n"), "Write WIDTH in upper case",
       clean()},
      {"a lower-case control-code name", withLine("INIT esc @\n"), "Write ESC in upper case",
       withLine("INIT ESC @\n")},
      {"a tab before a word", withHead("FONT roman\n\tWIDTH 12\n"),
       "Put blanks in place of the tabs", withHead("FONT roman\n WIDTH 12\n")},
      {"a tab inside a word", withHead("FONT roman\n   WIDTH\t12\n"),
       "Put blanks in place of the tabs", clean()},
      {"a byte-order mark read as code page 866", cp866ToUtf8("\xEF\xBB\xBF") + clean(),
       "Remove the byte-order mark", clean()},
      {"a byte-order mark kept as a character", "\xEF\xBB\xBF" + clean(),
       "Remove the byte-order mark", clean()},
      {"a blank line that cuts a block",
       withTail(std::string(kTail.substr(0, assignment)) + "\n   ENDPAGE FF\n" +
                std::string(kTail.substr(assignment))),
       "Remove the blank line that ends the VERTICAL block",
       withTail(std::string(kTail.substr(0, assignment)) + "   ENDPAGE FF\n" +
                std::string(kTail.substr(assignment)))},
      {"a blank line that cuts a required keyword off its block",
       withTail(std::string(kTail.substr(0, maxLine)) + "\n" + std::string(kTail.substr(maxLine))),
       "Remove the blank line that ends the VERTICAL block", clean()},
      {"comment lines that cut a block", withLine("PRINT\n   ON ESC @\n; off\n\n   OFF FF\n"),
       "Remove the lines that end the PRINT block", withLine("PRINT\n   ON ESC @\n   OFF FF\n")},
      {"a name saved as UTF-8", withLine("FONT " + utf8Saved + "\n   WIDTH 12\n"),
       "Write \xD0\xBF\xD1\x80 in code page 866", withLine("FONT \xD0\xBF\xD1\x80\n   WIDTH 12\n")},
      {"a command misspelt", withTail("INITAL roman\n" + std::string(kTail.substr(14))),
       "Change to INITIAL", clean()},
      {"a keyword misspelt", withHead("FONT roman\n   WIDHT 12\n"), "Change to WIDTH", clean()},
      {"a keyword misspelt in lower case", withHead("FONT roman\n   widht 12\n"), "Change to WIDTH",
       clean()},
      {"a control-code name misspelt", withLine("INIT ESK @\n"), "Change to ESC",
       withLine("INIT ESC @\n")},
      {"a font misspelt", withTail("INITIAL romna\n" + std::string(kTail.substr(14))),
       "Change to roman", clean()},
      {"a missing PASS, after the SCAN",
       scan + "GRAPHICS\n   ON ESC *\n   DENSITY 60\n   MAX 960\n" + scanTail,
       "Add the missing PASS",
       scan + "PASS N=1 Q=1\n   P1 V=8 S=1\nGRAPHICS\n   ON ESC *\n   DENSITY 60\n   MAX 960\n" +
           scanTail},
      {"a missing GRAPHICS ON, in the block",
       scan + "PASS N=1 Q=1\n   P1 V=8 S=1\nGRAPHICS\n   DENSITY 60\n   MAX 960\n" + scanTail,
       "Add the missing GRAPHICS ON",
       scan + "PASS N=1 Q=1\n   P1 V=8 S=1\nGRAPHICS\n   DENSITY 60\n   MAX 960\n" +
           "   ON ESC * 1 %2d\n" + scanTail},
      {"an INITIAL after the fonts, at the end of a text without its last line feed",
       "FONT roman\n   WIDTH 12",
       "Add the missing INITIAL, PASS, GRAPHICS, VERTICAL and ASSIGNMENT",
       "FONT roman\n   WIDTH 12\nINITIAL roman\nPASS N=1 Q=1\n   P1 V=8 S=0\n"
       "GRAPHICS\n   ON ESC * 1 %2d\n   DENSITY 120\n   MAX 960\n"
       "VERTICAL\n   MOVEMENT ESC J %d\n   VMI 216\n   MAX 2376\nASSIGNMENT standard\n"},
      {"everything, in an empty text", "",
       "Add the missing FONT, INITIAL, PASS, GRAPHICS, VERTICAL and ASSIGNMENT",
       "FONT roman\n   WIDTH 12\nINITIAL roman\nPASS N=1 Q=1\n   P1 V=8 S=0\n"
       "GRAPHICS\n   ON ESC * 1 %2d\n   DENSITY 120\n   MAX 960\n"
       "VERTICAL\n   MOVEMENT ESC J %d\n   VMI 216\n   MAX 2376\nASSIGNMENT standard\n"},
  };
}

// The range counts too, so a diagnostic that only moved is taken for gone; the source is left out
// of the comparison.
bool sameDiagnostic(const Diagnostic& a, const Diagnostic& b) {
  return a.range == b.range && a.message == b.message && a.severity == b.severity;
}

TEST(QuickFixes, EachFixAnswersItsDiagnosticAndLeavesNoError) {
  // Checked first because many cases are built on this text: with a finding of its own, failures
  // below would say little about the fixes.
  ASSERT_TRUE(openDocument("", 1, clean()).report.findings.empty());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const Document document = openDocument("file:///d.prd", 1, c.text);
    const std::vector<Diagnostic> before = diagnosticsOf(document);
    const std::vector<QuickFix> fixes = quickFixesOf(document);
    const auto fix = std::find_if(fixes.begin(), fixes.end(),
                                  [&](const QuickFix& f) { return f.title == c.title; });
    // Fatal, because fix is dereferenced next. The message shows the first title offered, which
    // helps to tell a reworded title from a fix that is not there.
    ASSERT_NE(fix, fixes.end()) << (fixes.empty() ? "no fix" : "first: " + fixes[0].title);
    // It answers diagnostics that were published, and they are gone once it is made.
    ASSERT_FALSE(fix->answers.empty());
    const std::string fixed = applyEdits(c.text, fix->edits);
    EXPECT_EQ(fixed, c.fixed);
    const Document again = openDocument("file:///d.prd", 2, fixed);
    const std::vector<Diagnostic> after = diagnosticsOf(again);
    for (const Diagnostic& answered : fix->answers) {
      // Without this check the next one would pass for a diagnostic that was never published.
      EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const Diagnostic& d) {
        return sameDiagnostic(d, answered);
      })) << answered.message;
      EXPECT_FALSE(std::any_of(after.begin(), after.end(), [&](const Diagnostic& d) {
        return sameDiagnostic(d, answered);
      })) << answered.message;
    }
    // Only errors are refused; a warning or a piece of information may remain after the fix.
    for (const Diagnostic& d : after) EXPECT_NE(d.severity, DiagnosticSeverity::Error) << d.message;
  }
}

// A word that is near no candidate, or as near two, gets no guess.
TEST(QuickFixes, DidYouMeanOnlyForOneNearWord) {
  // FONT is 2 from FOO, one letter changed and one added, which is more than the 1 allowed to a
  // word of three letters.
  const char* const far[] = {
      "FOO roman\n",    // three letters, none within 1
      "XYZZY roman\n",  // five letters, none within 2
  };
  for (const char* line : far) {
    const Document document = openDocument("", 1, withLine(line));
    // Fixes of other kinds may be offered for these lines; only a guess at the word is refused.
    for (const QuickFix& fix : quickFixesOf(document))
      EXPECT_FALSE(fix.title.starts_with("Change to")) << line << ": " << fix.title;
  }
  // ESX is 1 from ESC and from ETX.
  const Document both = openDocument("", 1, withLine("INIT ESX\n"));
  // ESK is 1 from ESC as well and does get this title in cases(); here the tie with ETX rules it
  // out.
  for (const QuickFix& fix : quickFixesOf(both)) EXPECT_NE(fix.title, "Change to ESC");
}

TEST(QuickFixes, EditDistanceCountsASwapAsOne) {
  struct Pair {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  // Without the swap as a single step, WIDHT and AB would each be 2 away. PASS to PRINT keeps the
  // P, changes three letters and adds one: 4. From an empty word each letter is one insertion, 4
  // for FONT.
  const Pair pairs[] = {{"WIDHT", "WIDTH", 1}, {"INITAL", "INITIAL", 1}, {"ESC", "ESC", 0},
                        {"", "FONT", 4},       {"PASS", "PRINT", 4},     {"AB", "BA", 1}};
  for (const Pair& p : pairs) EXPECT_EQ(editDistance(p.a, p.b), p.distance) << p.a << " " << p.b;
}

}  // namespace
}  // namespace prn::lsp
