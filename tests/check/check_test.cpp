/*
 * Runs the checker over short descriptions held in strings and compares what it reports, mostly as
 * exact text with source line and caret. Most fixtures are a font followed by kRest, and tables of
 * cases go through one parameterised test that shows a single error and counts the others.
 * Separate tests cover the window shown for long lines, the caps on findings, the fields of the
 * structured findings, and agreement with the translator over pseudo-random mixes of words. The
 * order of findings is part of the expectation: warnings come before errors, and notes follow the
 * finding they explain.
 */
#include "check/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "check/report.h"
#include "front/observer.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

// Everything a driver needs after its font "a", so that a case can put its own font first.
// Line numbers of the whole, with the font below: 3 INITIAL ... 12 ASSIGNMENT.
constexpr std::string_view kRest =
    "INITIAL a\n"
    "PASS N=1 Q=1\n"
    " P1 V=8 S=0\n"
    "GRAPHICS\n"
    " DENSITY 120\n"
    "VERTICAL\n"
    " MOVEMENT ESC J %d\n"
    " VMI 216\n"
    " MAX 2376\n"
    "ASSIGNMENT s\n";

std::string complete() {
  // kRest is a string_view, which operator+ does not join to a char array, hence the explicit
  // std::string.
  return "FONT a\n WIDTH 12\n" + std::string(kRest);
}

// Changes the first occurrence of `from` only, in a copy of the text. `from` must occur: find
// would otherwise give npos, and replace throws std::out_of_range for that position. In
// complete(), "Q=1" occurs once, on the PASS line, so replacing it with "Q=65537" leaves every
// other line as it was.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// A count of 0 gives an empty string. The case of the overlong last line uses it for the expected
// window too: 40 times " abc" makes 160 characters, and with the three of the cut mark the caret
// stands after 163 blanks.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The closing line of a report that shows only its first error: how many more it found.
std::string moreErrors(int count) {
  // The file name and the plural are fixed, so a case has to be checked as "d.txt" and have more
  // than one further error. The counts used here run from 3 to 6, depending on how many of the
  // required parts the fixture lacks.
  return "d.txt: note: " + std::to_string(count) + " more errors not shown\n";
}

// One row of the parameterised test: the bytes to check, the whole text report expected for them,
// and the verdict. `what` serves as the title shown when a case fails.
struct CheckCase {
  const char* what;
  // A std::string and not a C string, because some descriptions contain NUL bytes. Those cases
  // give the length explicitly, as in std::string("\0x\n", 3); without it the text would stop
  // before the NUL.
  std::string description;
  std::string report;
  // Compared with the absence of errors, not of findings, so it can be true beside a report full
  // of warnings.
  bool clean;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CheckCase. It shows the title of a failing case in place of a dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.what;
}

// The fixture holds no state, as everything a case needs is in its parameter. The groups of cases
// instantiated below share this one test body, and each needs a prefix of its own, such as Errors
// or Notes, to keep the test names apart.
class CheckReports : public testing::TestWithParam<CheckCase> {};

// Each case is about its first finding: the parts every driver needs that a short fixture
// lacks are only counted.
TEST_P(CheckReports, AreExact) {
  const CheckCase& c = GetParam();
  CheckOptions options;
  // One error is shown and the others are counted in the closing note that moreErrors builds.
  // Raising this would change the expected text of the cases that contain errors, since their
  // fixtures usually lack several required parts.
  options.maxErrors = 1;
  const FileReport report = checkDescriptionBytes("d.txt", c.description, options);
  // The verdict is tested apart from the text, so a report that reads correctly but carries the
  // wrong hasError flag fails too.
  EXPECT_EQ(!report.hasError, c.clean);
  std::string out;
  // The report is appended to what `out` already holds, so the string has to start empty.
  appendTextReport(out, report);
  // The comparison is byte for byte: blanks and tabs in front of a caret, the cut marks and the
  // final line feed all count.
  EXPECT_EQ(out, c.report);
}

// Errors: the place of the token the translator stopped at, with the source line and caret.
INSTANTIATE_TEST_SUITE_P(
    Errors, CheckReports,
    testing::Values(
        CheckCase{"a complete description is silent", complete(), "", true},
        CheckCase{"the example's characters and codes are no warning",
                  "INIT 5 05 255 ESC\n" + complete(), "", true},
        CheckCase{"a tab before the place is copied into the caret line", "INIT ESC\tA bad\n",
                  "d.txt:1:12: error: Bad ASCII code mnemonics 'bad' (in INIT command)\n"
                  "INIT ESC\tA bad\n"
                  "        \t  ^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"carriage returns count for no column and are not shown",
                  "INIT ESC\r\nINIT xyz\r\n",
                  "d.txt:2:6: error: Bad ASCII code mnemonics 'xyz' (in INIT command)\n"
                  "INIT xyz\n"
                  "     ^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"the end-of-line token: a caret after the line, the line feed as \\n",
                  "PASS N=1 Q\n",
                  "d.txt:1:11: error: Bad parameter '\\n' (in PASS command)\n"
                  "PASS N=1 Q\n"
                  "          ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"the end of the input inside a command: after the last line",
                  "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n",
                  "d.txt:1:45: error: No scan 1 (in SCAN command)\n"
                  "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n"
                  "                                            ^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a completeness check points at the end of a last line without line end",
                  "FONT a\n WIDTH 12",
                  "d.txt:2:10: error: No INITIAL font (in FONT command)\n"
                  " WIDTH 12\n"
                  "         ^\n" +
                      moreErrors(4),
                  false},
        CheckCase{"a Ctrl-Z ends the text, so the end is before it", "INIT A\n\x1aINIT xyz\n",
                  "d.txt:1:7: error: No any font definition (in INIT command)\n"
                  "INIT A\n"
                  "      ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"an empty description: before any command, on an empty line 1", "",
                  "d.txt:1:1: error: No any font definition (before any command)\n"
                  "\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a line that spans blocks of the input, after a longer one: its end is shown",
                  "; " + std::string(70000, 'c') + "\nLOAD x" + std::string(70000, ' ') + " y\n",
                  "d.txt:2:70008: error: Unknown command (in y command)\n..." +
                      std::string(159, ' ') + "y\n" + std::string(162, ' ') + "^\n" + moreErrors(6),
                  false},
        CheckCase{"comments and a blank line: the end is on the last line", "; c\n\n",
                  "d.txt:2:1: error: No any font definition (before any command)\n"
                  "\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"the end on the line feed of a last line longer than the window",
                  "FONT a\n WIDTH 12\n;" + repeated(" abc", 75) + "\n",
                  "d.txt:3:302: error: No INITIAL font (in FONT command)\n..." +
                      repeated(" abc", 40) + "\n" + std::string(163, ' ') + "^\n" + moreErrors(4),
                  false},
        CheckCase{"the end after a NUL-led word that ends the commands and its line, counted "
                  "through the lines after it, past a block of the input",
                  // Lines 4 to 703 hold 70000 characters.
                  "FONT a\n WIDTH 12\n" + std::string("\0x\n", 3) +
                      repeated(";" + std::string(98, 'f') + "\n", 700) + " last\n",
                  "d.txt:3:1: warning: a NUL byte ends the description here: what follows it is "
                  "never read\n" +
                      std::string("\0x\n^\n", 5) +
                      "d.txt:704:6: error: No INITIAL font (in FONT command)\n"
                      " last\n"
                      "     ^\n" +
                      moreErrors(4),
                  false}));

// Notes: the traps behind an error.
INSTANTIATE_TEST_SUITE_P(
    Notes, CheckReports,
    testing::Values(
        CheckCase{"a blank line ends PRINT", "PRINT\n   ON ESC x 0\n\n   OFF FF\n",
                  "d.txt:4:4: error: Unknown command (in OFF command)\n"
                  "   OFF FF\n"
                  "   ^\n"
                  "d.txt:3:1: note: a blank or comment line ends the block; this line was read "
                  "as a new command\n"
                  "\n"
                  "^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a comment line ends a font", "FONT a\n WIDTH 12\n; the range\n FIRST 32\n",
                  "d.txt:4:2: error: Unknown command (in FIRST command)\n"
                  " FIRST 32\n"
                  " ^\n"
                  "d.txt:3:1: note: a blank or comment line ends the block; this line was read "
                  "as a new command\n"
                  "; the range\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a comment line ends an assignment",
                  "FONT a\n WIDTH 12\nINITIAL a\nASSIGNMENT s\n F1 a\n; more\n F2 a\n",
                  "d.txt:7:2: error: Unknown command (in F2 command)\n"
                  " F2 a\n"
                  " ^\n"
                  "d.txt:6:1: note: a blank or comment line ends the block; this line was read "
                  "as a new command\n"
                  "; more\n"
                  "^\n" +
                      moreErrors(3),
                  false},
        CheckCase{"UNDERLINE's PASS after a blank line is the PASS command: the note is on its "
                  "blank line, the error where PASS failed",
                  "UNDERLINE\n ON ESC - 1\n\n PASS 1\n",
                  "d.txt:4:7: error: Bad parameter '1' (in PASS command)\n"
                  " PASS 1\n"
                  "      ^\n"
                  "d.txt:3:1: note: a blank or comment line ends the block; this line was read "
                  "as a new command\n"
                  "\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"no block note after a command that owns no lines", "INIT A\n\nON ESC\n",
                  "d.txt:3:1: error: Unknown command (in ON command)\n"
                  "ON ESC\n"
                  "^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a sub-line indented with a tab ends the font", "FONT a\n\tWIDTH 12\n",
                  "d.txt:2:1: error: WIDTH not defined in font 'a' (in FONT command)\n"
                  "\tWIDTH 12\n"
                  "^\n"
                  "d.txt:2:1: note: this word starts with a tab, which belongs to the word: only "
                  "blanks separate words and indent lines\n"
                  "\tWIDTH 12\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a lower-case command word", "init ESC\n",
                  "d.txt:1:1: error: Unknown command (in init command)\n"
                  "init ESC\n"
                  "^\n"
                  "d.txt:1:1: note: command words are upper case: 'init' is no command, 'INIT' "
                  "is\n"
                  "init ESC\n"
                  "^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a lower-case keyword ends its font", "FONT a\n width 12\n",
                  "d.txt:2:2: error: WIDTH not defined in font 'a' (in FONT command)\n"
                  " width 12\n"
                  " ^\n"
                  "d.txt:2:2: note: keywords are upper case: 'width' is no keyword of FONT, "
                  "'WIDTH' is\n"
                  " width 12\n"
                  " ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a lower-case keyword after its block", "GRAPHICS\n DENSITY 120\n max 960\n",
                  "d.txt:3:2: error: Unknown command (in max command)\n"
                  " max 960\n"
                  " ^\n"
                  "d.txt:3:2: note: keywords are upper case: 'max' is no keyword of GRAPHICS, "
                  "'MAX' is\n"
                  " max 960\n"
                  " ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a lower-case two-letter name, shown without its padding", "INIT bs\n",
                  "d.txt:1:6: error: Bad ASCII code mnemonics 'bs ' (in INIT command)\n"
                  "INIT bs\n"
                  "     ^\n"
                  "d.txt:1:6: note: control-code names are upper case: 'bs' is no name, 'BS' "
                  "is\n"
                  "INIT bs\n"
                  "     ^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a word inside a line that spells a command in lower case is no command word",
                  "FONT Font\n WIDTH 1\nINITIAL font\n",
                  "d.txt:3:9: error: No font 'font' declared as initial (in INITIAL command)\n"
                  "INITIAL font\n"
                  "        ^\n" +
                      moreErrors(4),
                  false}));

// Warnings: what is accepted silently; alone they leave the description clean.
INSTANTIATE_TEST_SUITE_P(
    Warnings, CheckReports,
    testing::Values(
        CheckCase{"a FONT number modulo 256",
                  "FONT a\n FIRST 300\n WIDTH 12\n" + std::string(kRest),
                  "d.txt:2:8: warning: 300 is stored as 44: numbers are kept modulo 256 here\n"
                  " FIRST 300\n"
                  "       ^\n",
                  true},
        CheckCase{"a negative FONT number", "FONT a\n FIRST -1\n WIDTH 12\n" + std::string(kRest),
                  "d.txt:2:8: warning: -1 is stored as 255: numbers are kept modulo 256 here\n"
                  " FIRST -1\n"
                  "       ^\n",
                  true},
        CheckCase{"a FONT number that is no number",
                  "FONT a\n FIRST = 32\n WIDTH 12\n" + std::string(kRest),
                  "d.txt:2:8: warning: no number here: 0 is stored\n"
                  " FIRST = 32\n"
                  "       ^\n",
                  true},
        CheckCase{"a code in a sequence", "INIT ESC 256\n" + complete(),
                  "d.txt:1:10: warning: 256 is stored as 0: numbers are kept modulo 256 here\n"
                  "INIT ESC 256\n"
                  "         ^\n",
                  true},
        CheckCase{
            "a PROPORTIONAL width",
            "FONT a\n FIRST 65\n LAST 65\n WIDTH 12\n PROPORTIONAL 65=300\n" + std::string(kRest),
            "d.txt:5:18: warning: 300 is stored as 44: numbers are kept modulo 256 here\n"
            " PROPORTIONAL 65=300\n"
            "                 ^\n",
            true},
        CheckCase{"a new code within the font",
                  "FONT a\n FIRST 65\n LAST 65\n WIDTH 12\n RECODE 65=300\n" + std::string(kRest),
                  "d.txt:5:12: warning: 300 is stored as 44: numbers are kept modulo 256 here\n"
                  " RECODE 65=300\n"
                  "           ^\n",
                  true},
        CheckCase{"a new code in another font is bounded by it: an error and no warning",
                  "FONT b\n FIRST 0\n LAST 255\n WIDTH 10\n"
                  "FONT a\n FIRST 65\n LAST 65\n WIDTH 12\n RECODE 65=b 300\n",
                  "d.txt:9:14: error: Too large new code for recoding '65->300' in font 'a' (in "
                  "FONT command)\n"
                  " RECODE 65=b 300\n"
                  "             ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"an UNDERLINE byte", "UNDERLINE\n BIT 256\n" + complete(),
                  "d.txt:2:6: warning: 256 is stored as 0: numbers are kept modulo 256 here\n"
                  " BIT 256\n"
                  "     ^\n",
                  true},
        CheckCase{"a 16-bit block number", replaced(complete(), " MAX 2376", " MAX 70000"),
                  "d.txt:11:6: warning: 70000 is stored as 4464: numbers are kept modulo 65536 "
                  "here, from -32768 to 32767\n"
                  " MAX 70000\n"
                  "     ^\n",
                  true},
        CheckCase{"a PASS value that wraps past the range check",
                  replaced(complete(), "Q=1", "Q=65537"),
                  "d.txt:4:12: warning: 65537 is stored as 1: numbers are kept modulo 256 here\n"
                  "PASS N=1 Q=65537\n"
                  "           ^\n",
                  true},
        CheckCase{"a word cut at 79 characters",
                  "LOAD " + std::string(100, 'n') + "\n" + complete(),
                  "d.txt:1:6: warning: this word of 100 characters is cut to its first 79\n"
                  "LOAD " +
                      std::string(100, 'n') + "\n" + "     ^\n",
                  true},
        CheckCase{"a word cut by the end of the input", complete() + "LOAD " + std::string(85, 'm'),
                  "d.txt:13:6: warning: this word of 85 characters is cut to its first 79\n"
                  "LOAD " +
                      std::string(85, 'm') + "\n" + "     ^\n",
                  true},
        CheckCase{"a word of 79 characters is whole",
                  "LOAD " + std::string(79, 'n') + "\n" + complete(), "", true},
        CheckCase{"LOAD without a name takes the line's end", "LOAD\n" + complete(),
                  "d.txt:1:5: warning: LOAD without a name: the end of the line is stored as its "
                  "name\n"
                  "LOAD\n"
                  "    ^\n",
                  true},
        CheckCase{"LOAD without a name at the end of the input", complete() + "LOAD",
                  "d.txt:13:5: warning: LOAD without a name: an empty name is stored\n"
                  "LOAD\n"
                  "    ^\n",
                  true},
        CheckCase{"a font's LOAD without a name", "FONT a\n LOAD\n WIDTH 12\n" + std::string(kRest),
                  "d.txt:2:6: warning: LOAD without a name: the end of the line is stored as its "
                  "name\n"
                  " LOAD\n"
                  "     ^\n",
                  true},
        CheckCase{"a NUL that hides the rest of the description",
                  complete() + std::string("\0INIT xyz\n", 10),
                  "d.txt:13:1: warning: a NUL byte ends the description here: what follows it is "
                  "never read\n" +
                      std::string("\0INIT xyz\n", 10) + "^\n",
                  true},
        CheckCase{"a NUL followed only by padding", complete() + std::string("\0\0  \n\n\0", 7), "",
                  true},
        CheckCase{"warnings come first, then the error and its notes",
                  "FONT a\n FIRST 300\n\tWIDTH 12\n",
                  "d.txt:2:8: warning: 300 is stored as 44: numbers are kept modulo 256 here\n"
                  " FIRST 300\n"
                  "       ^\n"
                  "d.txt:3:1: error: WIDTH not defined in font 'a' (in FONT command)\n"
                  "\tWIDTH 12\n"
                  "^\n"
                  "d.txt:3:1: note: this word starts with a tab, which belongs to the word: only "
                  "blanks separate words and indent lines\n"
                  "\tWIDTH 12\n"
                  "^\n" +
                      moreErrors(5),
                  false}));

// Text saved as UTF-8, which the text processor would show as other letters: a warning once a
// line, with the conversion as its note; code page 866 text is none, even where its bytes
// happen to be well-formed UTF-8 ("\xE0\xAE\xAC" is three Cyrillic letters).
INSTANTIATE_TEST_SUITE_P(
    Utf8Text, CheckReports,
    testing::Values(
        CheckCase{"a font name", "FONT \xD1\x80\xD0\xBE\n WIDTH 1\n" + complete(),
                  "d.txt:1:6: warning: UTF-8 text: the text processor reads code page 866\n"
                  "FONT \xD1\x80\xD0\xBE\n"
                  "     ^\n"
                  "d.txt:1:6: note: a description saved as UTF-8 is converted to code page 866 "
                  "with iconv -f UTF-8 -t CP866\n"
                  "FONT \xD1\x80\xD0\xBE\n"
                  "     ^\n",
                  true},
        CheckCase{"code page 866 names",
                  "FONT \xE0\xAE\xAC\n WIDTH 1\nLOAD \xA6.BIN\n" + complete(), "", true},
        CheckCase{"two names on one line give one warning",
                  "LOAD \xD0\xB6 LOAD \xD0\xB6\n" + complete(),
                  "d.txt:1:6: warning: UTF-8 text: the text processor reads code page 866 (and 1 "
                  "more on this line)\n"
                  "LOAD \xD0\xB6 LOAD \xD0\xB6\n"
                  "     ^\n"
                  "d.txt:1:6: note: a description saved as UTF-8 is converted to code page 866 "
                  "with iconv -f UTF-8 -t CP866\n"
                  "LOAD \xD0\xB6 LOAD \xD0\xB6\n"
                  "     ^\n",
                  true},
        CheckCase{"a letter of a sequence, which is two bytes and no code", "INIT ESC \xD0\xB6\n",
                  "d.txt:1:10: warning: UTF-8 text: the text processor reads code page 866\n"
                  "INIT ESC \xD0\xB6\n"
                  "         ^\n"
                  "d.txt:1:10: note: a description saved as UTF-8 is converted to code page 866 "
                  "with iconv -f UTF-8 -t CP866\n"
                  "INIT ESC \xD0\xB6\n"
                  "         ^\n"
                  "d.txt:1:10: error: Bad ASCII code mnemonics '\xD0\xB6 ' (in INIT command)\n"
                  "INIT ESC \xD0\xB6\n"
                  "         ^\n" +
                      moreErrors(6),
                  false}));

// The traps the notes name that are new to the language's users: a byte-order mark, and a
// comment inside a table.
INSTANTIATE_TEST_SUITE_P(
    TrapNotes, CheckReports,
    testing::Values(
        CheckCase{"a byte-order mark at the start joins the first word", "\xEF\xBB\xBFINIT ESC\n",
                  "d.txt:1:1: error: Unknown command (in \xEF\xBB\xBFINIT command)\n"
                  "\xEF\xBB\xBFINIT ESC\n"
                  "^\n"
                  "d.txt:1:1: note: the file begins with a UTF-8 byte-order mark, which the "
                  "translator reads as part of the first word; save the file without it\n"
                  "\xEF\xBB\xBFINIT ESC\n"
                  "^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"the same bytes on a later line are no byte-order mark",
                  "INIT ESC\n\xEF\xBB\xBFINIT ESC\n",
                  "d.txt:2:1: error: Unknown command (in \xEF\xBB\xBFINIT command)\n"
                  "\xEF\xBB\xBFINIT ESC\n"
                  "^\n" +
                      moreErrors(6),
                  false},
        CheckCase{"a lone ';' in a table is the code 59, here out of the font's range",
                  "FONT a\n FIRST 65\n LAST 66\n WIDTH 12\n PROPORTIONAL 65=1\n; widths\n",
                  "d.txt:6:1: error: Code out of range in PROPROTIONAL table in font 'a' (in FONT "
                  "command)\n"
                  "; widths\n"
                  "^\n"
                  "d.txt:6:1: note: inside a table a lone ';' is the code 59: a comment needs ';' "
                  "joined to its text\n"
                  "; widths\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"in the range, the entry fails at the word after it; a blank line before it "
                  "does not end the table",
                  "FONT a\n FIRST 32\n LAST 126\n WIDTH 12\n PROPORTIONAL 65=1\n\n; widths\n",
                  "d.txt:7:3: error: No '=' in PROPORTIONAL table in font 'a' (in FONT command)\n"
                  "; widths\n"
                  "  ^\n"
                  "d.txt:7:3: note: inside a table a lone ';' is the code 59: a comment needs ';' "
                  "joined to its text\n"
                  "; widths\n"
                  "  ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"at the end of its line, the entry fails at the line's end",
                  "FONT a\n FIRST 32\n LAST 126\n WIDTH 12\n RECODE 65=66\n   ;\n",
                  "d.txt:6:5: error: Bad recoding for '59' code in font 'a' (in FONT command)\n"
                  "   ;\n"
                  "    ^\n"
                  "d.txt:6:5: note: inside a table a lone ';' is the code 59: a comment needs ';' "
                  "joined to its text\n"
                  "   ;\n"
                  "    ^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"';' joined to its text ends the table, and the font with it",
                  "FONT a\n FIRST 32\n LAST 126\n WIDTH 12\n PROPORTIONAL 65=1\n;widths\n"
                  " SPACEWIDTH 3\n",
                  "d.txt:7:2: error: Unknown command (in SPACEWIDTH command)\n"
                  " SPACEWIDTH 3\n"
                  " ^\n"
                  "d.txt:6:1: note: a blank or comment line ends the block; this line was read "
                  "as a new command\n"
                  ";widths\n"
                  "^\n" +
                      moreErrors(5),
                  false},
        CheckCase{"a ';' after '=' is a width, not a code",
                  "FONT a\n FIRST 65\n LAST 66\n WIDTH 12\n PROPORTIONAL 65=; x\n",
                  "d.txt:5:18: warning: no number here: 0 is stored\n"
                  " PROPORTIONAL 65=; x\n"
                  "                 ^\n"
                  "d.txt:5:20: error: Code out of range in PROPROTIONAL table in font 'a' (in "
                  "FONT command)\n"
                  " PROPORTIONAL 65=; x\n"
                  "                   ^\n" +
                      moreErrors(5),
                  false}));

// A line longer than a screen is shown as a window around its place, cut marks where it is
// cut, the caret under the place.
TEST(CheckWindows, ALongLineIsShownAroundThePlace) {
  // A font whose table line holds `before` entries, the word "bad" that ends the table (and,
  // being no command, the check), then `after` entries; an entry is "65=1" and `tail`.
  auto text = [](std::size_t before, std::size_t after, std::string_view tail) {
    // These 13 characters, with five for each entry when `tail` is empty, put "bad" at index 14 +
    // 5 * before within the line. With 2 entries before it that is index 24.
    std::string line = " PROPORTIONAL";
    auto entries = [&](std::size_t count) {
      // The inner += returns `line` itself, so the entry and then `tail` are appended to the same
      // string. A tab as `tail` makes an entry six characters long instead of five.
      for (std::size_t i = 0; i < count; ++i) (line += " 65=1") += tail;
    };
    // The lambda works on `line` by reference, so the order of these three statements is the order
    // of the text: entries, the failing word, entries.
    entries(before);
    line += " bad";
    entries(after);
    return line;
  };
  // The expected window is given as counts instead of literal text, since the lines run to tens of
  // thousands of characters.
  struct Case {
    const char* what;
    std::string line;
    // shownAfter includes the three letters of "bad". The two counts add up to the window of 160
    // in every case: 80 + 80 in the middle, 157 + 3 at the end of the line, and 24 + 136 near its
    // start, where only 24 characters stand before the word.
    std::size_t shownBefore, shownAfter;  // of the line's text, around "bad"
    // Whether "..." is expected on that side. The marks come on top of the 160 characters and are
    // not part of them.
    bool cutBefore, cutAfter;
  };
  const Case cases[] = {
      {"in the middle: half a window on each side", text(10000, 10000, ""), 80, 80, true, true},
      {"at the end: all of the window before it", text(20000, 0, ""), 157, 3, true, false},
      {"near the start: the line from its start", text(2, 20000, ""), 24, 136, false, true},
      {"tabs before the place stay tabs", text(10000, 10000, "\t"), 80, 80, true, true},
      // The first block of the input ends at 65536: "bad" starts at 50 + 5 * before.
      {"a word that begins on the last character of a block", text(13097, 100, ""), 80, 80, true,
       true},
      {"a place just after a block, its window before it from the block before",
       text(13098, 100, ""), 80, 80, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string description =
        "FONT a\n FIRST 65\n LAST 65\n WIDTH 12\n" + c.line + "\n" + std::string(kRest);
    // The entries hold no letters, so the first match is the failing word.
    const std::size_t at = c.line.find("bad");
    // The window is cut out of the case's own line, which keeps tabs in place. The subtraction
    // relies on shownBefore being no greater than `at`; near the start both are 24, and the slice
    // begins at 0.
    std::string shown = (c.cutBefore ? "..." : "") +
                        c.line.substr(at - c.shownBefore, c.shownBefore + c.shownAfter) +
                        (c.cutAfter ? "..." : "");
    // The caret line starts from the same slice as the shown text, with three blanks to take up
    // the width of a leading "...".
    std::string caret =
        (c.cutBefore ? "   " : "") + c.line.substr(at - c.shownBefore, c.shownBefore);
    // Tabs are kept and every other character becomes a blank, so the caret stands under the word
    // whatever width a terminal gives a tab.
    for (char& ch : caret)
      if (ch != '\t') ch = ' ';
    std::string out;
    // The result is false because the description has an error; where there are only warnings,
    // other tests expect true from the same function.
    EXPECT_FALSE(checkBytes("d.txt", description, out));
    // Columns count from 1 while `at` counts from 0: for the case near the start, index 24 is
    // reported as 5:25. The column refers to the whole line, not to the window shown.
    EXPECT_EQ(out, "d.txt:5:" + std::to_string(at + 1) +
                       ": error: Unknown command (in bad command)\n" + shown + "\n" + caret +
                       "^\n");
  }
}

// The opposite edge to a place at the end of a line: nothing stands before the failing word, so
// there is no leading cut mark and the caret line is the caret alone.
TEST(CheckWindows, AtTheStartOfALongLineTheLineIsShownFromItsStart) {
  std::string line = "bad";
  // Three letters and 50000 times two characters make a line of 100003, far longer than the
  // window, so the end has to be cut.
  for (int i = 0; i < 50000; ++i) line += " A";
  std::string out;
  // The complete description after the long line supplies the required parts. The expected report
  // is therefore one error without a closing count.
  EXPECT_FALSE(checkBytes("d.txt", line + "\n" + complete(), out));
  // The first 160 characters are shown whole, then the cut mark. The window does not shrink for
  // having nothing on its left side.
  EXPECT_EQ(out, "d.txt:1:1: error: Unknown command (in bad command)\n" + line.substr(0, 160) +
                     "...\n^\n");
}

// Reports at most one warning of a kind on a line, and at most kMaxWarningsShown a file.
TEST(CheckLimits, AKindOfWarningIsReportedOnceALineWithTheCountOfTheOthers) {
  std::string out;
  // True although warnings are reported, because warnings do not fail a check. The four codes 65
  // to 68 lie within FIRST and LAST, so the table itself raises no error.
  EXPECT_TRUE(checkBytes(
      "d.txt",
      "FONT a\n FIRST 65\n LAST 68\n WIDTH 12\n PROPORTIONAL 65=300 66=x 67=301 68=302\n" +
          std::string(kRest),
      out));
  // The widths 300, 301 and 302 are all too large and make one kind of warning, shown at the first
  // of them in column 18 with "2 more". The 'x' in column 25 is of another kind, so it gets a
  // warning of its own although it stands between them. 300 is stored as 300 - 256 = 44.
  EXPECT_EQ(out,
            "d.txt:5:18: warning: 300 is stored as 44: numbers are kept modulo 256 here (and 2 "
            "more on this line)\n"
            " PROPORTIONAL 65=300 66=x 67=301 68=302\n"
            "                 ^\n"
            "d.txt:5:25: warning: no number here: 0 is stored\n"
            " PROPORTIONAL 65=300 66=x 67=301 68=302\n"
            "                        ^\n");
}

TEST(CheckLimits, AFileReportsAtMostAHundredWarningsThenHowManyAreLeftOut) {
  std::string text;
  for (int i = 0; i < 99; ++i) text += "INIT 300\n";
  text += "INIT 300 301\n";  // the hundredth, with one more of its kind on its line
  for (int i = 0; i < 50; ++i) text += "INIT 300\n";
  // Only the first error: the parts of a driver the text lacks are no matter here.
  FileReport report = checkDescriptionBytes("d.txt", text + "init\n", {true, kMaxWarningsShown, 1});
  // A hundred warnings and the one error that the options allow. ASSERT is needed here because the
  // next lines index element 99.
  ASSERT_EQ(report.findings.size(), 101u);
  EXPECT_EQ(report.findings[99].line, 100u);
  // The 301 on that line is folded into the warning for 300. It is counted here and not among the
  // warnings left out, which is why those number 50 and not 51.
  EXPECT_EQ(report.findings[99].moreOnLine, 1u);
  EXPECT_EQ(report.warningsLeftOut, 50u);
  std::string out;
  appendTextReport(out, report);
  // The count closes the warnings, before the error.
  EXPECT_NE(out.find("^\nd.txt: note: 50 more warnings not shown\nd.txt:151:1: error: "),
            std::string::npos);
  // With room for 500, the 150 warnings all fit and nothing is left out, so the count above came
  // from the cap and not from the text. Only the warnings matter in this call, although the text
  // still lacks the required parts of a driver.
  EXPECT_EQ(checkDescriptionBytes("d.txt", text, {true, 500}).warningsLeftOut, 0u);
}

// Every line is an error and a warning: the limits of a report bound what is shown, whatever
// the length of the description.
TEST(CheckLimits, OutputStaysInProportionToTheDescription) {
  // A hundred warnings and twenty errors, each three lines of at most a window.
  constexpr std::size_t kShownAtMost = (100 + 20 + 2) * 3 * 100;
  // The same bound of 122 * 3 * 100 = 36600 characters is applied to both sizes. At 16000 entries
  // the many-line text holds over three million characters, so output that grew with the input
  // would go past it.
  for (std::size_t entries : {1000u, 16000u}) {
    // Two shapes of input: one long table line, which tests the folding of warnings on a line, and
    // many separate lines, which test the caps for a whole file.
    std::string oneLine = "FONT a\n FIRST 65\n LAST 65\n WIDTH 12\n PROPORTIONAL";
    std::string manyLines;
    for (std::size_t i = 0; i < entries; ++i) {
      oneLine += " 65=300";
      // The 300 is a warning, and the word of 201 characters after it is no control-code name,
      // which is an error. Being longer than the window, the line also puts the cutting of source
      // lines to work.
      manyLines += "INIT 300 x" + std::string(200, 'y') + "\n";
    }
    for (const std::string& text : {oneLine, manyLines}) {
      std::string out;
      // The verdict is ignored on purpose: only the length of the output is under test.
      checkBytes("d.txt", text, out);
      EXPECT_LT(out.size(), kShownAtMost) << entries << " entries";
    }
  }
}

TEST(CheckLimits, WithoutWarningsOnlyTheErrorIsReported) {
  // Only the first option is given, so the others keep their defaults. complete() supplies the
  // required parts, which leaves the misspelt "esc" as the one error.
  FileReport report = checkDescriptionBytes("d.txt", "INIT 300\nINIT esc\n" + complete(), {false});
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].severity, Severity::Error);
  EXPECT_EQ(report.findings[0].notes.size(), 1u);
}

// The structured findings behind both reports.
TEST(CheckFindings, CarryTheirPlaceWordCommandAndNotes) {
  FileReport report =
      checkDescriptionBytes("d.txt", "INIT 300 ESC\nFONT a\n\tWIDTH 12\n" + std::string(kRest));
  ASSERT_EQ(report.findings.size(), 2u);
  const Finding& warning = report.findings[0];
  EXPECT_EQ(warning.severity, Severity::Warning);
  // std::tie groups line and column into one comparison, so a failure prints both. The number
  // starts after "INIT" and a blank, in column 6.
  EXPECT_EQ(std::tie(warning.line, warning.column), std::make_tuple(1u, 6u));
  // The end is exclusive: 300 fills columns 6 to 8, so the end is 9.
  EXPECT_EQ(warning.endColumn, 9u);
  EXPECT_EQ(warning.command, "INIT");
  const Finding& error = report.findings[1];
  EXPECT_EQ(error.message, "WIDTH not defined in font 'a'");
  EXPECT_EQ(error.command, "FONT");
  EXPECT_EQ(std::tie(error.line, error.column), std::make_tuple(3u, 1u));
  // The tab and the five letters fill columns 1 to 6, which makes 7 the exclusive end.
  EXPECT_EQ(error.endColumn, 7u);  // the word with its tab
  ASSERT_EQ(error.notes.size(), 1u);
  EXPECT_EQ(error.notes[0].severity, Severity::Note);
  EXPECT_EQ(error.notes[0].line, 3u);
  // Command is an optional value. A note has none, as the finding it hangs on already names the
  // command.
  EXPECT_EQ(error.notes[0].command, std::nullopt);
  EXPECT_TRUE(report.hasError);
  // A description with errors is still one that could be read; the two flags are independent.
  EXPECT_FALSE(report.unreadable);
}

// Descriptions made of the language's words and traps, most of them broken somewhere.
std::vector<std::string> wordSoups(std::size_t count) {
  // The list is built once and kept between calls. It mixes command words and keywords with values
  // that are out of range, such as 256 and 70000, a word of 90 characters that exceeds the limit
  // of 79, and separators and control characters. The NUL is built with a count because the
  // literal "\0" would convert to an empty string. Adding or removing a word changes what the
  // random numbers select, and so changes the soups.
  static const std::vector<std::string> kWords = {"FONT",
                                                  "a",
                                                  "b",
                                                  "WIDTH",
                                                  "12",
                                                  "FIRST",
                                                  "300",
                                                  "LAST",
                                                  "65",
                                                  "PROPORTIONAL",
                                                  "RECODE",
                                                  "65=300",
                                                  "66=a",
                                                  "=",
                                                  "\n",
                                                  "\n\n",
                                                  ";c\n",
                                                  "\t",
                                                  std::string(1, '\0'),
                                                  "\x1a",
                                                  "\r",
                                                  "INIT",
                                                  "ESC",
                                                  "256",
                                                  "esc",
                                                  "bs",
                                                  "%2d",
                                                  "LOAD",
                                                  "PRINT",
                                                  "ON",
                                                  "OFF",
                                                  "GRAPHICS",
                                                  "DENSITY",
                                                  "MAX",
                                                  "70000",
                                                  "HORIZONTAL",
                                                  "HMI",
                                                  "UNDERLINE",
                                                  "PASS",
                                                  "N=1",
                                                  "Q=65537",
                                                  "P1",
                                                  "V=8",
                                                  "S=0",
                                                  "SCAN",
                                                  "S1",
                                                  "ASSIGNMENT",
                                                  "F1",
                                                  "F9",
                                                  "INITIAL",
                                                  "VERTICAL",
                                                  "MOVEMENT",
                                                  "VMI",
                                                  std::string(90, 'x'),
                                                  " ",
                                                  "init"};
  // The generator is seeded afresh in every call, so the soups are the same in each run and a
  // shorter list is the beginning of a longer one. mt19937 produces the same numbers with every
  // standard library, and taking the remainder avoids the distribution classes, whose results may
  // differ between libraries.
  std::mt19937 rng(20250101);
  std::vector<std::string> soups;
  for (std::size_t i = 0; i < count; ++i) {
    // Every second soup begins with a complete description, which gives the translator something
    // it can accept. The tests below need both verdicts: the rejected texts to compare messages,
    // and the accepted ones to compare driver bytes.
    std::string text = i % 2 ? complete() : "";
    // Between 0 and 39 words are added, so an even-numbered soup can be empty and an odd-numbered
    // one can be the complete description unchanged.
    for (std::size_t n = rng() % 40; n > 0; --n) {
      text += kWords[rng() % kWords.size()];
      // Indexing the literal picks one of three characters, a blank, a line feed or a blank, so on
      // average two words in three stay on the line of the word before.
      text += " \n "[rng() % 3];
    }
    soups.push_back(text);
  }
  return soups;
}

// The first error line prncheck gives for the translator's diagnostic.
std::string errorLineFor(const std::string& diagnostic) {
  // The diagnostic is taken apart by position: the fixed prefix, the command up to the next blank,
  // then the message after the first ": " that follows. A diagnostic that does not have this form
  // would be cut in the wrong places, so this function has to follow any change in the
  // translator's wording.
  const std::string prefix = "BAD DRIVER in ";
  std::size_t end = diagnostic.find(' ', prefix.size());
  // Where a blank follows the prefix at once, the length is 0 and the command is empty, which is
  // the case of an error before any command.
  std::string command = diagnostic.substr(prefix.size(), end - prefix.size());
  // The search starts behind the command, so a ": " can only be found after it. The 2 steps over
  // the colon and the blank, and a further ": " within the message stays part of it.
  std::string message = diagnostic.substr(diagnostic.find(": ", end) + 2);
  // A line feed quoted in a message appears in the report as a backslash and an 'n'. The
  // replacement contains no line feed, so each pass removes one and the loop ends.
  for (std::size_t at; (at = message.find('\n')) != std::string::npos;)
    message.replace(at, 1, "\\n");
  return "error: " + message +
         (command.empty() ? " (before any command)" : " (in " + command + " command)");
}

// The translator is the reference: for each soup, the checker must reach the same verdict and,
// where that is a rejection, show the same message as its first error.
TEST(CheckAgreement, EveryVerdictAndMessageIsTheTranslators) {
  for (const std::string& text : wordSoups(3000)) {
    test::TranslationResult translated = test::translate(text);
    std::string out;
    // Warnings stay on, with room for a hundred, so that the error has to be found behind them as
    // it would be in ordinary use. One error is enough, because the translator's diagnostic
    // describes just one.
    const FileReport report = checkDescriptionBytes("d.txt", text, {true, 100, 1});
    appendTextReport(out, report);
    const bool clean = !report.hasError;
    // The soup is printed with its control characters escaped, together with the report, since the
    // text itself may contain NUL, tab or carriage return.
    ASSERT_EQ(clean, translated.ok) << testing::PrintToString(text) << "\n" << out;
    // An accepted description has no error line to compare.
    if (clean) continue;
    std::size_t at = out.find(": error: ");
    ASSERT_NE(at, std::string::npos) << out;
    // Starting 2 characters on drops the ": " in front of the severity. In "d.txt:1:1: error:
    // Unknown command" the match is at index 9 and the compared text starts at 11, with "error:",
    // as errorLineFor also does.
    std::string line = out.substr(at + 2, out.find('\n', at) - at - 2);
    EXPECT_EQ(line, errorLineFor(translated.diagnostic)) << testing::PrintToString(text);
    // The check reads on after that error; at most one shown, the report holds no other.
    EXPECT_EQ(out.find(": error: ", at + 1), std::string::npos) << "a second error in " << out;
  }
}

// Gives the report as a new string, so that two reports can be compared in one expression.
std::string textReport(const FileReport& report) {
  std::string out;
  appendTextReport(out, report);
  return out;
}

// The places are found as the text streams past, so the blocks it arrives in change nothing.
TEST(CheckAgreement, TheReportIsTheSameHoweverTheInputArrives) {
  // These are the first 600 of the soups used in the verdict test. The texts added below bring in
  // what the word list has little of: long runs of tabs or blanks, and carriage returns directly
  // before line feeds.
  std::vector<std::string> texts = wordSoups(600);
  texts.push_back("LOAD x" + std::string(200, '\t') + " y\r\n");
  texts.push_back("FONT a\r\n FIRST 65\r\n LAST 66\r\n WIDTH 12\r\n PROPORTIONAL 65=300 66=1 " +
                  std::string(300, ' ') + "\n\n; c\r\n");
  // The byte-order mark's note, whether the mark is a word of its own or joins the first one.
  texts.push_back("\xEF\xBB\xBF printer\n");
  // Here the mark is joined to INIT, while in the text before it a blank follows the mark.
  texts.push_back("\xEF\xBB\xBFINIT ESC\n");
  for (const std::string& text : texts) {
    // The report for the text passed as a whole is the reference for the three piece sizes.
    const std::string whole = textReport(checkDescriptionBytes("d.txt", text));
    // At size 1 every pair is split, including a carriage return from its line feed and the bytes
    // of the byte-order mark. Sizes 2 and 7 put the borders at other places in words and lines.
    for (std::size_t piece : {1u, 2u, 7u}) {
      // The input is used up by a check, so each piece size needs a new one.
      MemoryInput input(text, piece);
      FileReport report = checkDescription("d.txt", input);
      // Lines count from 1, so a 0 would mean a finding whose place was never filled in.
      for (const Finding& finding : report.findings) EXPECT_GT(finding.line, 0u) << whole;
      ASSERT_EQ(textReport(report), whole) << piece << " " << testing::PrintToString(text);
    }
  }
}

// Counts what it is told and nothing else.
class CountingObserver final : public TranslationObserver {
 public:
  // Each callback adds one and leaves the reader alone, so any difference in the driver would come
  // from the translator calling an observer at all.
  void onCommand(const Reader&) override { ++calls; }
  void onNumberStored(const Reader&, int, int) override { ++calls; }
  void onWordCut(const Reader&, std::uint64_t) override { ++calls; }
  void onLoadWithoutName(const Reader&) override { ++calls; }
  void onTextStored(const Reader&) override { ++calls; }
  int calls = 0;
};

// Compares the bytes of a plain translation with those of one that has an observer attached, for
// every soup the translator accepts.
TEST(CheckAgreement, AWatchedTranslationWritesTheSameDriver) {
  int watched = 0;
  for (const std::string& text : wordSoups(3000)) {
    test::TranslationResult plain = test::translate(text);
    // A rejected description gives no driver to compare, so only the accepted soups take part.
    if (!plain.ok) continue;
    // The stream is built on the input and the translation on the stream, so they are declared in
    // this order and destroyed in the reverse one.
    MemoryInput input(text);
    DosTextStream stream(input);
    Translation t(stream, "");
    CountingObserver observer;
    // Attached before translateDescription runs, so that the observer hears of the first command
    // too.
    t.reader.observer = &observer;
    initDriverImage(t.image);
    translateDescription(t);
    EXPECT_EQ(writeTranslatedDriver(t), plain.bytes) << testing::PrintToString(text);
    // The comparison adds 0 or 1, so this counts translations in which the observer was called,
    // not the calls themselves.
    watched += observer.calls > 0;
  }
  // Guards the test against passing without having tested anything: if nearly every soup were
  // rejected, or the observer were never called, the comparison above would prove nothing.
  EXPECT_GT(watched, 100);
}

}  // namespace
}  // namespace prn
