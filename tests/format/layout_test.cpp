// The canonical layout, case by case: each text before and after, worked out by hand; every
// "after" is laid out already, so laying it out again must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/layout.h"

namespace prn {
namespace {

using namespace std::string_literals;

// Both texts are std::string, not char pointers, so that a row can hold a NUL. The row with one
// needs the s suffix on its literals: without it the text would end at the NUL and lose the lines
// the row is about.
struct LayoutCase {
  // Printed with a failed check, and the checks print nothing else to tell which row failed, so
  // keep the wording distinct.
  const char* what;
  std::string before;
  std::string after;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Rows don't depend on each other and can stand in any order.
const std::vector<LayoutCase>& layoutCases() {
  // The 80 letters in the cut-word row are one more than the 79 characters the reader keeps of a
  // word, so this is the shortest word that gets cut; its line keeps even the trailing blanks. A
  // line left as written can also close its block: after the tabbed ON line, " ON  FF" stays as it
  // is. INIT opens a command of its own, so it is laid out again after the line with the inner
  // carriage return.
  static const std::vector<LayoutCase> kCases = {
      {"a command word starts its line, one blank between words", "   INIT  ESC   @  \n",
       "INIT ESC @\n"},
      {"a block's lines are indented by three blanks", "PRINT\nON ESC x 0\n      OFF FF\n",
       "PRINT\n   ON ESC x 0\n   OFF FF\n"},
      {"each line keeps its own line end", "PRINT\r\n ON ESC\nINIT FF\r\n",
       "PRINT\r\n   ON ESC\nINIT FF\r\n"},
      {"a line of blanks becomes empty and keeps its line end", "INIT ESC\n   \r\nINIT FF",
       "INIT ESC\n\r\nINIT FF"},
      {"a last line without a line end stays without", "INIT  ESC", "INIT ESC"},
      {"in a sequence \"=\" is a word like the others", "INIT ESC =  A\nINIT ESC=A\n",
       "INIT ESC = A\nINIT ESC = A\n"},
      {"a number's keyword keeps a blank before \"=\"", "FONT r\nFIRST=5\n",
       "FONT r\n   FIRST = 5\n"},
      {"table entries are CODE=VALUE, on lines indented by six blanks",
       "FONT p\n FIRST 65\n LAST 66\n PROPORTIONAL\n 065 = 12   066= 11\n WIDTH 12\n",
       "FONT p\n   FIRST 65\n   LAST 66\n   PROPORTIONAL\n      065=12 066=11\n   WIDTH 12\n"},
      {"a recoding names its font after \"=\"", "FONT e\n RECODE 067 = roman   067\n",
       "FONT e\n   RECODE 067=roman 067\n"},
      {"a blank line inside a table leaves it open", "FONT p\n PROPORTIONAL\n\n  065=12\n",
       "FONT p\n   PROPORTIONAL\n\n      065=12\n"},
      {"a keyword after the last entries ends the table on their line",
       "FONT p\n   PROPORTIONAL\n 065=1 ON ESC\n  066=1\n",
       "FONT p\n   PROPORTIONAL\n      065=1 ON ESC\n  066=1\n"},
      {"a font named as a keyword, after \"=\", leaves the table open",
       "FONT e\n RECODE\n 065=ON 065\n 066=ON 066\n",
       "FONT e\n   RECODE\n      065=ON 065\n      066=ON 066\n"},
      {"a \";\" alone inside a table is an entry, not a comment", "FONT p\n PROPORTIONAL\n ; = 1\n",
       "FONT p\n   PROPORTIONAL\n      ;=1\n"},
      {"a comment starts its line and keeps its words", "   ;  a  comment   \n", ";  a  comment\n"},
      {"a comment ends a block: the line after it is left as written", "PRINT\n; c\n  ON ESC\n",
       "PRINT\n; c\n  ON ESC\n"},
      {"a blank line ends a block: the line after it is left as written", "PRINT\n\n   ON ESC\n",
       "PRINT\n\n   ON ESC\n"},
      {"a line that is no command is left as written", "  init  esc\n", "  init  esc\n"},
      {"the numbered lines of SCAN and PASS are sub-lines",
       "SCAN S = 1 H=8\nS1 ROW = 0\nPASS N=1  Q=1\n P01 V=8 S=1\n",
       "SCAN S=1 H=8\n   S1 ROW=0\nPASS N=1 Q=1\n   P01 V=8 S=1\n"},
      {"the word after a LOAD name is read as a command", "LOAD  a   INIT ESC = 1\n",
       "LOAD a INIT ESC = 1\n"},
      {"a comment after a LOAD name keeps its words", "LOAD a   ;  note  \n", "LOAD a ;  note\n"},
      {"a font's LOAD line is a sub-line, not a command", "FONT r\n LOAD  x  INIT\n",
       "FONT r\n   LOAD x INIT\n"},
      {"a FONT word alone takes the line end as its name, and the blank line after as its "
       "header's end",
       "FONT\n\n ON ESC\n WIDTH 12\n", "FONT\n\n   ON ESC\n   WIDTH 12\n"},
      {"an \"=\" after a joined one is a font's name", "FONT e\n RECODE 106 = = 023\n",
       "FONT e\n   RECODE 106== 023\n"},
      {"an assignment's slots are sub-lines", "ASSIGNMENT  std\nF1   prop\n",
       "ASSIGNMENT std\n   F1 prop\n"},
      {"a graphical font's file name follows a spaced \"=\"", "FONT s=S.FNT\nWIDTH 12\n",
       "FONT s = S.FNT\n   WIDTH 12\n"},
      {"a header block's keywords are sub-lines", "GRAPHICS\nDENSITY  120\n",
       "GRAPHICS\n   DENSITY 120\n"},
      {"a line with a tab is left as written", "PRINT\n\tON ESC\n ON  FF\n",
       "PRINT\n\tON ESC\n ON  FF\n"},
      {"a line with a carriage return inside is left as written", "INIT  A\rB\nINIT  C\n",
       "INIT  A\rB\nINIT C\n"},
      {"a line with a word cut at its length is left as written",
       "INIT  " + std::string(80, 'A') + "  \n INIT C\n",
       "INIT  " + std::string(80, 'A') + "  \nINIT C\n"},
      {"from a NUL on every line is left as written", "INIT  ESC\n  INIT\0 x\n  INIT  FF\n"s,
       "INIT ESC\n  INIT\0 x\n  INIT  FF\n"s},
      {"from a Ctrl-Z on every line is left as written", "INIT  ESC\n  INIT\x1a\n  INIT  FF\n",
       "INIT ESC\n  INIT\x1a\n  INIT  FF\n"},
  };
  return kCases;
}

TEST(Layout, LaysOutEachCaseAsWorkedOut) {
  for (const LayoutCase& c : layoutCases()) {
    EXPECT_EQ(layOut(c.before), c.after) << c.what;
    // Starts from the expected text, not from the first result, so a wrong expectation shows up
    // here even when the check above has failed too.
    EXPECT_EQ(layOut(c.after), c.after) << "laid out again: " << c.what;
  }
}

// The pair holds the first and last line to lay out, counted from 0 and both included. Lines
// outside it keep their bytes but are still read for the block they open.
TEST(Layout, ASpanLaysOutItsLinesOnlyWithTheBlockTheyOpenIn) {
  const std::string text = "PRINT\nON  ESC\nOFF  FF\n  INIT  ESC";
  EXPECT_EQ(layOut(text, {1, 1}), "PRINT\n   ON ESC\nOFF  FF\n  INIT  ESC");
  EXPECT_EQ(layOut(text, {2, 3}), "PRINT\nON  ESC\n   OFF FF\nINIT ESC");
  EXPECT_EQ(layOut(text, {4, 9}), text);
}

TEST(Layout, SplitsLinesAfterEachLineFeed) {
  const std::vector<SourceLine> lines = splitLines("A\r\n\nB\r\rC");
  // Stops the test on a wrong count, because the checks below index the lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].content, "A");
  EXPECT_EQ(lines[0].ending, "\r\n");
  EXPECT_EQ(lines[1].content, "");
  EXPECT_EQ(lines[1].ending, "\n");
  // A carriage return belongs to the ending only when it stands right before the line feed; these
  // two stay in the content.
  EXPECT_EQ(lines[2].content, "B\r\rC");
  EXPECT_EQ(lines[2].ending, "");
  // Empty text has no lines at all, rather than one empty line.
  EXPECT_TRUE(splitLines("").empty());
}

}  // namespace
}  // namespace prn
