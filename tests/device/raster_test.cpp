/*
 * Checks how SCAN and PASS blocks are read, from a single parameter up to the bytes of the
 * finished driver. The lowest tests call parseParameter and requireParameters directly with a
 * LetterList: a parameter strikes its letter from the list, so a repeated one is no longer found
 * and a missing one is still there at the end. The Raster tests read whole descriptions and
 * compare the driver bytes, and the RasterMessages suites compare the diagnostic a description
 * stops with. The completeness checks are not run by readAll or readFailure, so a description
 * needs only the blocks under test.
 */
#include "device/raster.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

using test::DescriptionRun;
using test::hexBytes;
using test::readFailure;

// The order matters, since the first letter left is the one reported. It is not the order of the
// driver header, which stores V after R and C.
constexpr std::string_view kScanLineLetters = "SHWVRCMPNB";
// V and S come first because they are the required ones; requireParameters is given a prefix of 2,
// and Q, W and A after them may be left out.
constexpr std::string_view kPassLineLetters = "VSQWA";

struct ParameterCase {
  std::string_view line;
  std::string_view letters;
  // Letters whose negative values parseParameter lets through, so that its caller can report them
  // in its own words. The upper limit still holds for them: S=300 is refused although S is listed.
  std::string_view ownSignCheck;
  // Letter, value and next are compared only when the case succeeds; failing cases fill them with
  // 0 and "".
  char letter;
  int value;
  // "\n" is the token for a line's end, and "" the one at the end of the text.
  std::string_view next;     // the token left current
  std::string_view failure;  // the message after the prefix, when the reader stops
};

class ParameterReader : public testing::TestWithParam<ParameterCase> {};

// On success four things must hold: the letter, the value, the token left current and the letter
// gone from the list. On failure only the message is compared.
TEST_P(ParameterReader, ReadsOneParameter) {
  const ParameterCase& c = GetParam();
  DescriptionRun run(c.line);
  // No dispatch loop runs here to set the name, and the diagnostic's prefix quotes it.
  run.t.reader.commandName = "SCAN";
  // parseParameter works from the token already current, so the first one has to be read
  // beforehand.
  run.startReading();
  LetterList letters(c.letters);
  Parameter p;
  std::string failure =
      run.attempt([&](Translation& t) { p = parseParameter(t.reader, letters, c.ownSignCheck); });
  // When parseParameter throws, the assignment to p does not happen, so the checks on p below have
  // to be skipped.
  if (!c.failure.empty()) {
    EXPECT_EQ(failure, "BAD DRIVER in SCAN command" + std::string(c.failure));
    return;
  }
  ASSERT_EQ(failure, "");
  EXPECT_EQ(p.letter, c.letter);
  EXPECT_EQ(p.value, c.value);
  // The token after the value is already current, so a caller can go on to the next parameter
  // without reading first.
  EXPECT_EQ(run.t.reader.token(), c.next);
  EXPECT_EQ(letters.letters().find(c.letter), std::string_view::npos) << "letter not struck";
}

// The accepted range is 0 to 254, and a value is wrapped to a signed 16 bits before it is
// compared: 40000 becomes 40000 - 65536 = -25536 and is reported as too small, not too large.
// Digits are read up to the first other character, so "12x" gives 12 and "abc" gives 0. Where "="
// is missing, the message quotes the token found in its place, not the parameter: "H 5" reports
// '5', and a lone "H" reports the empty token.
INSTANTIATE_TEST_SUITE_P(
    Values, ParameterReader,
    testing::Values(
        ParameterCase{"H=5\n", kScanLineLetters, "", 'H', 5, "\n", ""},
        // A whole word stands for its first letter; blanks may surround "=".
        ParameterCase{"HEIGHT = 7 W=1", kScanLineLetters, "", 'H', 7, "W", ""},
        ParameterCase{"NPASS=3", "NQ", "", 'N', 3, "", ""},
        ParameterCase{"B=254", kScanLineLetters, "", 'B', 254, "", ""},
        ParameterCase{"H=12x", kScanLineLetters, "", 'H', 12, "", ""},
        ParameterCase{"H=abc", kScanLineLetters, "", 'H', 0, "", ""},
        ParameterCase{"H=+3", kScanLineLetters, "", 'H', 3, "", ""},
        // A missing value reads as 0 and the line's end is taken as the value.
        ParameterCase{"H=\nW", kScanLineLetters, "", 'H', 0, "W", ""},
        // 65790 wraps to 254 in 16 bits.
        ParameterCase{"H=65790", kScanLineLetters, "", 'H', 254, "", ""},
        // A pass's SCAN, QUALITY, WHEN and ADDSCAN have their own messages for negatives.
        ParameterCase{"S=-1", kPassLineLetters, "SQWA", 'S', -1, "", ""},
        ParameterCase{"H=255", kScanLineLetters, "", 0, 0, "",
                      ": Parameter value too large 'H'=255"},
        ParameterCase{"S=300", kPassLineLetters, "SQWA", 0, 0, "",
                      ": Parameter value too large 'S'=300"},
        ParameterCase{"H=-1", kScanLineLetters, "", 0, 0, "", ": Parameter value too small 'H'=-1"},
        ParameterCase{"H=40000", kScanLineLetters, "", 0, 0, "",
                      ": Parameter value too small 'H'=-25536"},
        ParameterCase{"V=-1", kPassLineLetters, "SQWA", 0, 0, "",
                      ": Parameter value too small 'V'=-1"},
        ParameterCase{"h=1", kScanLineLetters, "", 0, 0, "", ": Bad parameter 'h'"},
        ParameterCase{"X=1", kScanLineLetters, "", 0, 0, "", ": Bad parameter 'X'"},
        ParameterCase{"QUALITY=1", kScanLineLetters, "", 0, 0, "", ": Bad parameter 'QUALITY'"},
        ParameterCase{"=5", kScanLineLetters, "", 0, 0, "", ": Bad parameter '='"},
        ParameterCase{"H 5", kScanLineLetters, "", 0, 0, "", ": Bad parameter '5'"},
        ParameterCase{"H\nW=1", kScanLineLetters, "", 0, 0, "", ": Bad parameter '\n'"},
        ParameterCase{"H", kScanLineLetters, "", 0, 0, "", ": Bad parameter ''"}));

// H and HEIGHT share the first letter, so the second one counts as a repeat. The message quotes
// the whole word as written, not its letter.
TEST(ParameterReader, RefusesALetterAlreadyStruck) {
  DescriptionRun run("H=1 HEIGHT=2");
  run.startReading();
  LetterList letters(kScanLineLetters);
  // This call leaves HEIGHT current, which is where the second call starts.
  EXPECT_EQ(run.attempt([&](Translation& t) { parseParameter(t.reader, letters); }), "");
  // A struck letter turns into a blank instead of being removed. The others keep their positions,
  // so a prefix length still covers the same parameters after some have been struck.
  EXPECT_EQ(letters.letters(), "S WVRCMPNB");
  EXPECT_EQ(run.attempt([&](Translation& t) { parseParameter(t.reader, letters); }),
            "BAD DRIVER in  command: Bad parameter 'HEIGHT'");
}

// One list, the letters struck from it beforehand, and the message expected from
// requireParameters.
struct RequireCase {
  std::string_view letters;
  std::string_view given;
  // How many places at the front of the list are required; npos stands for the whole list. With
  // "VSQWA" and 2, striking V leaves S to be reported, while Q, W and A are not looked at.
  std::size_t prefix;
  std::string_view failure;
};

// The order in which the letters were given has no effect: with V, R and B style gaps it is the
// list that decides, and all ten struck in reverse order pass.
TEST(RequireParameters, ReportsTheFirstLetterLeftInListOrder) {
  const RequireCase cases[] = {
      {kScanLineLetters, "SHWVRCMPN", std::string::npos, ": Parameter 'B' undefined"},
      {kScanLineLetters, "SHWCMPNB", std::string::npos, ": Parameter 'V' undefined"},
      {kScanLineLetters, "BNPMCRVWHS", std::string::npos, ""},
      {kPassLineLetters, "VS", 2, ""},
      {kPassLineLetters, "V", 2, ": Parameter 'S' undefined"},
      {kPassLineLetters, "SQWA", 2, ": Parameter 'V' undefined"},
  };
  for (const RequireCase& c : cases) {
    // The text can be empty, because the outcome depends on the letters alone; the run only
    // supplies a reader and catches the diagnostic.
    DescriptionRun run("");
    LetterList letters(c.letters);
    // strike returns false for a letter that is not in the list, so a mistyped case stops here
    // instead of giving a misleading result.
    for (char letter : c.given) ASSERT_TRUE(letters.strike(letter));
    std::string failure =
        run.attempt([&](Translation& t) { requireParameters(t.reader, letters, c.prefix); });
    EXPECT_EQ(failure, c.failure.empty() ? "" : "BAD DRIVER in  command" + std::string(c.failure))
        << c.letters << " given " << c.given;
  }
}

// A whole raster description, parameters in every spelling and order, and the bytes it gives.
TEST(Raster, ScansAndPassesReachTheDriverFile) {
  // The values on the SCAN line all differ, so two swapped fields would show in the bytes;
  // HEIGHT=24 appears as 18 hex. The block also covers indented lines, numbers with a leading zero
  // (S02, P02) and parameters in reverse order. P1 gives only the two required parameters, to
  // bring out the defaults of the rest.
  DescriptionRun run(
      "SCAN BYTE=10 NBIT=9 PAD=8 MSBOT=7 VER=6 COLINC=5 ROWINC=4 WIDTH=3 HEIGHT=24 SCAN=2\n"
      "  S1 ROW=1 COL=2 START=3 END=4\n"
      "S02 E = 8 S = 7 C = 6 R = 5\n"
      "PASS Q=3 NPASS=2\n"
      "P1 V=1 S=0\n"
      " P02 VERT=24 SCAN=2 QUALITY=3 WHEN=2 ADDSCAN=1\n");
  ASSERT_EQ(run.readAll(), "");
  // The counts come from the SCAN and PASS lines and the tables from the lines below them, so both
  // have to agree.
  EXPECT_EQ(run.t.image.scanTable.size(), run.t.image.header.scanCount());
  EXPECT_EQ(run.t.image.passTable.size(), run.t.image.header.passCount);
  // The scan records take four bytes each and the pass records five. They follow the header in
  // that order, and the header sequences come after them.
  EXPECT_EQ(run.driver(), hexBytes(R"(
    3C 08                     # magic
    00 00 00 00 00 00 00 00   # font, init, load and assignment counts
    00 00 00 00 00 00 00 00   # printOn, printOff
    00 00 00 00 00 00 00 00   # graphicsOn, graphicsOff
    00 00 00 00               # graphicsDensity, graphicsMax
    00 00 00 00 00 00 00 00   # horizontalMovement, hmi, horizontalMax
    00 00 00 00 00 00 00 00 00 00 00 00   # verticalMovement, startPage, endPage
    00 00 00 00               # vmi, verticalMax
    00 00 00 00 00 00 00 00   # underlineOn, underlineOff
    00 00                     # underlinePass, underlineBit
    02 18 03 04 05 06 07 08 09 0A   # SCAN HEIGHT WIDTH ROWINC COLINC VER MSBOT PAD NBIT BYTE
    02 03                     # passCount, qualityLevels
    FF                        # no initial font
    01 02 03 04               # scan 1: ROW COL START END
    05 06 07 08               # scan 2
    01 00 01 01 00            # pass 1: VERT SCAN, QUALITY 1 WHEN 1 ADDSCAN 0 by default
    18 02 03 02 01            # pass 2
    00 00 00 00 00 00 00 00 00 00   # the ten header sequences, all absent
    00 00 00 00 00 00 00 00 00 00
    3D 08                     # trailer
  )"));
}

// With S=0 the nine other SCAN values still reach the header, but no scan record is written, so
// the pass records move up to the header's end.
TEST(Raster, ScanWithoutScansMakesNoTable) {
  // H to B count from 1 to 9 in list order, so the header's different order shows: V=3 comes out
  // after R=4 and C=5.
  DescriptionRun run("SCAN S=0 H=1 W=2 V=3 R=4 C=5 M=6 P=7 N=8 B=9\nPASS N=1 Q=0\nP1 V=2 S=0\n");
  ASSERT_EQ(run.readAll(), "");
  EXPECT_TRUE(run.t.image.scanTable.empty());
  std::string driver = run.driver();
  // The SCAN bytes start at 64, the sum of the fields before them: 2 + 8 + 8 + 8 + 4 + 8 + 12 + 4
  // + 8 + 2. The 13 bytes are ten SCAN values, passCount, qualityLevels and the initial font, so
  // the header ends at 77.
  EXPECT_EQ(driver.substr(64, 13), hexBytes("00 01 02 04 05 03 06 07 08 09  01 00  FF"));
  // The pass records follow the header at once; with Q=0 the defaults still stand.
  EXPECT_EQ(driver.substr(77, 5), hexBytes("02 00 01 01 00"));
}

// The description's text after a valid SCAN line of one scan, with its scan line.
constexpr std::string_view kOneScan =
    "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1\n";
// Zero is accepted for each of the ten parameters, so this line reads without error and leaves the
// scan count at 0.
constexpr std::string_view kNoScan = "SCAN S=0 H=0 W=0 V=0 R=0 C=0 M=0 P=0 N=0 B=0\n";

struct MessageCase {
  // Owns its text, since many cases are built by withOneScan and afterNoScan, whose results are
  // temporaries.
  std::string description;
  std::string_view diagnostic;  // "" when the description is read without error
};

class RasterMessages : public testing::TestWithParam<MessageCase> {};

// readFailure builds a new DescriptionRun for each case, so no struck letter or scan count carries
// over from one case to the next.
TEST_P(RasterMessages, StopWithTheirMessage) {
  EXPECT_EQ(readFailure(GetParam().description), GetParam().diagnostic);
}

// kOneScan ends with a line's end, so rest starts a line of its own. The case that adds ROW=2 to
// the scan line itself first cuts that last character off; ROW is then refused because R=1 has
// already used the letter.
std::string withOneScan(std::string_view rest) {
  return std::string(kOneScan) + std::string(rest);
}
// For text read while the scan count is 0 although a SCAN line has been seen.
std::string afterNoScan(std::string_view rest) {
  return std::string(kNoScan) + std::string(rest);
}

// Scan lines must follow the SCAN line directly and in number order. A blank line, a comment, the
// end of the text or another word such as SCAN1 in that place gives "No scan" with the number that
// was due: S3 after S1 reports 2. The test for a second SCAN comes before its parameters are
// looked at, so a bare "SCAN" after one scan is reported as duplicated and not as lacking S.
INSTANTIATE_TEST_SUITE_P(
    Scan, RasterMessages,
    testing::Values(
        // S=0 uses the SCAN line's letters up: a second SCAN passes the duplicate test, needs
        // nothing and can give nothing.
        MessageCase{afterNoScan("SCAN\n"), ""},
        MessageCase{afterNoScan("SCAN H=1\n"), "BAD DRIVER in SCAN command: Bad parameter 'H'"},
        MessageCase{withOneScan("SCAN\n"),
                    "BAD DRIVER in SCAN command: Duplicated SCAN definition"},
        MessageCase{"SCAN S=0 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1\n",
                    "BAD DRIVER in SCAN command: Parameter 'B' undefined"},
        MessageCase{"SCAN S=0 H=1 W=1 C=1 M=1 P=1 N=1 B=1\n",
                    "BAD DRIVER in SCAN command: Parameter 'V' undefined"},
        MessageCase{"SCAN S=0 H=1 HEIGHT=2\n",
                    "BAD DRIVER in SCAN command: Bad parameter 'HEIGHT'"},
        MessageCase{"SCAN S=0 h=1\n", "BAD DRIVER in SCAN command: Bad parameter 'h'"},
        MessageCase{"SCAN S=0 H 1\n", "BAD DRIVER in SCAN command: Bad parameter '1'"},
        MessageCase{"SCAN S=0 H\n", "BAD DRIVER in SCAN command: Bad parameter '\n'"},
        MessageCase{"SCAN S=0 H=255\n",
                    "BAD DRIVER in SCAN command: Parameter value too large 'H'=255"},
        MessageCase{"SCAN S=-1\n", "BAD DRIVER in SCAN command: Parameter value too small 'S'=-1"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=-3\n",
                    "BAD DRIVER in SCAN command: Parameter value too small 'E'=-3"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=255\n",
                    "BAD DRIVER in SCAN command: Parameter value too large 'R'=255"},
        MessageCase{"SCAN S=3 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n"
                    "S1 R=1 C=1 S=1 E=1\nS3 R=1 C=1 S=1 E=1\n",
                    "BAD DRIVER in SCAN command: No scan 2"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n\nS1 R=1 C=1 S=1 E=1\n",
                    "BAD DRIVER in SCAN command: No scan 1"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n; c\nS1 R=1 C=1 S=1 E=1\n",
                    "BAD DRIVER in SCAN command: No scan 1"},
        MessageCase{"SCAN S=2 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1\n",
                    "BAD DRIVER in SCAN command: No scan 2"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nSCAN1 R=1 C=1 S=1 E=1\n",
                    "BAD DRIVER in SCAN command: No scan 1"},
        // The parameters of a scan line cannot continue on the next line.
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1\n S=1 E=1\n",
                    "BAD DRIVER in SCAN command: Parameter 'S' undefined"},
        MessageCase{withOneScan("").substr(0, kOneScan.size() - 1) + " ROW=2\n",
                    "BAD DRIVER in SCAN command: Bad parameter 'ROW'"},
        MessageCase{"SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1 H=1\n",
                    "BAD DRIVER in SCAN command: Bad parameter 'H'"},
        // The block ends after its last scan line; the next line is a command again.
        MessageCase{withOneScan("S2 R=1 C=1 S=1 E=1\n"),
                    "BAD DRIVER in S2 command: Unknown command"}));

// A pass's values are checked against counts given earlier. With one scan, SCAN may be 0 or 1 but
// ADDSCAN only 1: its default of 0 cannot be written out. With Q=2, QUALITY and WHEN accept 2 but
// refuse 0 and 3. Negative values of these four are reported as "Bad value", while V=-1 gets the
// general "too small" message and S=255 the general "too large" one. As with scans, the pass lines
// must follow at once and in number order, and a line beyond the declared count is taken as a
// command.
INSTANTIATE_TEST_SUITE_P(
    Pass, RasterMessages,
    testing::Values(
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=0\nPASS N=1 Q=1\n",
                    "BAD DRIVER in PASS command: Duplicated PASS definition"},
        MessageCase{"PASS N=0 Q=1\n", "BAD DRIVER in PASS command: NRPASS=0"},
        // The missing Q is found before the count of passes is looked at.
        MessageCase{"PASS N=0\n", "BAD DRIVER in PASS command: Parameter 'Q' undefined"},
        MessageCase{"PASS Q=1\n", "BAD DRIVER in PASS command: Parameter 'N' undefined"},
        MessageCase{"PASS N=-1 Q=1\n",
                    "BAD DRIVER in PASS command: Parameter value too small 'N'=-1"},
        MessageCase{"PASS N=255 Q=1\n",
                    "BAD DRIVER in PASS command: Parameter value too large 'N'=255"},
        MessageCase{"PASS N=1 Q=1 V=1\n", "BAD DRIVER in PASS command: Bad parameter 'V'"},
        MessageCase{"PASS N=2 Q=1\nP1 V=1 S=0\nP3 V=1 S=0\n",
                    "BAD DRIVER in PASS command: No pass 2"},
        MessageCase{"PASS N=1 Q=1\n\nP1 V=1 S=0\n", "BAD DRIVER in PASS command: No pass 1"},
        MessageCase{"PASS N=1 Q=1\n", "BAD DRIVER in PASS command: No pass 1"},
        MessageCase{"PASS N=1 Q=1\nP1 S=0 Q=1 W=1\n",
                    "BAD DRIVER in PASS command: Parameter 'V' undefined"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1\n",
                    "BAD DRIVER in PASS command: Parameter 'S' undefined"},
        MessageCase{"PASS N=1 Q=1\nP1 V=-1 S=0\n",
                    "BAD DRIVER in PASS command: Parameter value too small 'V'=-1"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=255\n",
                    "BAD DRIVER in PASS command: Parameter value too large 'S'=255"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=0 VERT=2\n",
                    "BAD DRIVER in PASS command: Bad parameter 'VERT'"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=0 N=1\n",
                    "BAD DRIVER in PASS command: Bad parameter 'N'"},
        // Without SCAN a pass's SCAN can only be 0 and its ADDSCAN cannot be given.
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=1\n",
                    "BAD DRIVER in PASS command: Bad value 1 for SCAN parameter"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=0 A=1\n",
                    "BAD DRIVER in PASS command: Bad value 1 for ADDSCAN parameter"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=-1\n",
                    "BAD DRIVER in PASS command: Bad value -1 for SCAN parameter"},
        MessageCase{withOneScan("PASS N=1 Q=1\nP1 V=1 S=2\n"),
                    "BAD DRIVER in PASS command: Bad value 2 for SCAN parameter"},
        MessageCase{withOneScan("PASS N=1 Q=1\nP1 V=1 S=1 A=1\n"), ""},
        MessageCase{withOneScan("PASS N=1 Q=1\nP1 V=1 S=1 A=2\n"),
                    "BAD DRIVER in PASS command: Bad value 2 for ADDSCAN parameter"},
        MessageCase{withOneScan("PASS N=1 Q=1\nP1 V=1 S=1 A=0\n"),
                    "BAD DRIVER in PASS command: Bad value 0 for ADDSCAN parameter"},
        MessageCase{withOneScan("PASS N=1 Q=1\nP1 V=1 S=1 A=-2\n"),
                    "BAD DRIVER in PASS command: Bad value -2 for ADDSCAN parameter"},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 Q=2 W=2\n", ""},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 Q=3\n",
                    "BAD DRIVER in PASS command: Bad value 3 for QUALITY parameter"},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 Q=0\n",
                    "BAD DRIVER in PASS command: Bad value 0 for QUALITY parameter"},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 QUALITY=-5\n",
                    "BAD DRIVER in PASS command: Bad value -5 for QUALITY parameter"},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 W=3\n",
                    "BAD DRIVER in PASS command: Bad value 3 for WHEN parameter"},
        MessageCase{"PASS N=1 Q=2\nP1 V=1 S=0 WHEN=0\n",
                    "BAD DRIVER in PASS command: Bad value 0 for WHEN parameter"},
        // With Q=0 neither QUALITY nor WHEN can be given.
        MessageCase{"PASS N=1 Q=0\nP1 V=1 S=0 Q=1\n",
                    "BAD DRIVER in PASS command: Bad value 1 for QUALITY parameter"},
        // A pass line's bounds are those in force when it is read: a later SCAN does not count.
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=1\n" + std::string(kOneScan),
                    "BAD DRIVER in PASS command: Bad value 1 for SCAN parameter"},
        MessageCase{"PASS N=1 Q=1\nP1 V=1 S=0\nP2 V=1 S=0\n",
                    "BAD DRIVER in P2 command: Unknown command"}));

}  // namespace
}  // namespace prn
