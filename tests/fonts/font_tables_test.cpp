#include "fonts/font_tables.h"

#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "font_image.h"
#include "front/observer.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

using test::readImage;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kFont = "BAD DRIVER in FONT command";

// Font "B" (number 0): codes 65..70, widths 65=4 67=5, the rest 0. Font "A" follows it.
constexpr const char* kTargetB = "FONT B\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=4 67=5\n";

struct MessageCase {
  const char* what;
  std::string description;
  std::string diagnostic;
};

void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << c.what;
}

class TableMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(TableMessages, StopWithTheExactDiagnostic) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(test::translate(c.description).diagnostic, c.diagnostic) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Proportional, TableMessages,
    testing::Values(
        MessageCase{"no FIRST and LAST", "FONT A\nWIDTH 1\nPROPORTIONAL 65=1\n",
                    kFont + ": FIRST and LAST characters codes are undefined in font 'A'"s},
        MessageCase{"FIRST above LAST", "FONT A\nFIRST 70\nLAST 65\nWIDTH 1\nPROPORTIONAL\n",
                    kFont + ": FIRST and LAST characters codes are undefined in font 'A'"s},
        MessageCase{"after RECODE",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=66\nPROPORTIONAL 65=1\n",
                    kFont + ": PROPORTIONAL must be defined before RECODE in font 'A'"s},
        MessageCase{"code below FIRST", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 64=1\n",
                    kFont + ": Code out of range in PROPROTIONAL table in font 'A'"s},
        MessageCase{"code above LAST on a later line",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\n\nG=2\n",
                    kFont + ": Code out of range in PROPROTIONAL table in font 'A'"s},
        MessageCase{"one digit is a character: 5 is code 53",
                    "FONT A\nFIRST 0\nLAST 50\nWIDTH 1\nPROPORTIONAL 5=1\n",
                    kFont + ": Code out of range in PROPROTIONAL table in font 'A'"s},
        MessageCase{"a digit-led code above 32767 is negative",
                    "FONT A\nFIRST 0\nLAST 255\nWIDTH 1\nPROPORTIONAL 40000=1\n",
                    kFont + ": Code out of range in PROPROTIONAL table in font 'A'"s},
        MessageCase{"no = after the code",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65 1\n",
                    kFont + ": No '=' in PROPORTIONAL table in font 'A'"s},
        MessageCase{"line ends after the code",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL A\n",
                    kFont + ": No '=' in PROPORTIONAL table in font 'A'"s},
        MessageCase{"a lone ; is code 59, not a comment",
                    "FONT A\nFIRST 0\nLAST 100\nWIDTH 1\nPROPORTIONAL 65=1\n;\n",
                    kFont + ": No '=' in PROPORTIONAL table in font 'A'"s}));

INSTANTIATE_TEST_SUITE_P(
    Recode, TableMessages,
    testing::Values(
        MessageCase{"no FIRST and LAST", "FONT A\nWIDTH 1\nRECODE 65=66\n",
                    kFont + ": FIRST and LAST characters codes are undefined in font 'A'"s},
        MessageCase{"code below FIRST", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 64=65\n",
                    kFont + ": Too small code 64 in recoding on font 'A'"s},
        MessageCase{"code above LAST", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=66 071=65\n",
                    kFont + ": Too large code 71 in recoding in font 'A'"s},
        MessageCase{"no =", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 66 65\n",
                    kFont + ": Bad recoding for '66' code in font 'A'"s},
        MessageCase{"font defined later",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=B 66\n"s + kTargetB,
                    kFont + ": Undefined font 'B' in RECODE for font 'A'"s},
        MessageCase{"line ends after =", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=\n66=65\n",
                    kFont + ": Bad new code for '65' code in font 'A'"s},
        MessageCase{"no new code after the font name",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=A\n",
                    kFont + ": Bad new code for '65' code in font 'A'"s},
        MessageCase{"new code not digit-led", "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=A x\n",
                    kFont + ": Bad new code for '65' code in font 'A'"s},
        MessageCase{"recoding a zero-width code within the font",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\nRECODE 65=67 66=67\n",
                    kFont + ": Recoded code '66' has zero width in font 'A'"s},
        MessageCase{"naming itself is a recoding within the font",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\nRECODE 66=A 65\n",
                    kFont + ": Recoded code '66' has zero width in font 'A'"s},
        MessageCase{
            "a code with width into another font",
            kTargetB + "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\nRECODE 65=B 65\n"s,
            kFont + ": Code '65' has nonzero width, so it cannot be recoded into other font, "
                    "in font 'A'"s},
        MessageCase{"new code below the target's FIRST",
                    kTargetB + "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 66=B 64\n"s,
                    kFont + ": Too small new code for recoding '66->64' in font 'A'"s},
        MessageCase{"a negative new code",
                    kTargetB + "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 66=B 40000\n"s,
                    kFont + ": Too small new code for recoding '66->-25536' in font 'A'"s},
        MessageCase{"new code above the target's LAST",
                    kTargetB + "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 66=B 71\n"s,
                    kFont + ": Too large new code for recoding '66->71' in font 'A'"s},
        MessageCase{"target without a range: 254 is too small",
                    "FONT N\nWIDTH 1\nFONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=N 254\n",
                    kFont + ": Too small new code for recoding '65->254' in font 'A'"s},
        MessageCase{"target without a range: 255 is too large",
                    "FONT N\nWIDTH 1\nFONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=N 255\n",
                    kFont + ": Too large new code for recoding '65->255' in font 'A'"s},
        MessageCase{"new code of zero width in the target",
                    kTargetB + "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=B 67 66=B 68\n"s,
                    kFont + ": Code '66' after recoding has zero width in font 'A'"s},
        MessageCase{"a digit-led name is a new code: 1X is 1",
                    "FONT 1X\nFIRST 0\nLAST 9\nWIDTH 1\nFONT A\nFIRST 65\nLAST 70\nWIDTH 1\n"
                    "RECODE 65=1X 5\n",
                    kFont + ": Too small code 53 in recoding on font 'A'"s}));

// The token that ends a table is handed back whole, so the definition goes on at a sub-line
// keyword (ON is two characters, padded while it is looked up) or ends before a command.
TEST(FontTables, TheTokenThatEndsATableIsTheNextSubLine) {
  DriverImage image = readImage(
      "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\n"
      "PROPORTIONAL 65=3 66=4 ON ESC 1\n"
      "RECODE\n\n65=66\n\n\nOFF ESC 2\n"
      "INITIAL A\n");
  ASSERT_EQ(image.fontCount(), 1u);
  const FontRecord& font = image.fontTable[0];
  EXPECT_EQ(font.onSequence,
            "\x1B"
            "1"s);
  EXPECT_EQ(font.offSequence,
            "\x1B"
            "2"s);
  EXPECT_EQ(font.widths, (Bytes{3, 3, 0, 0, 0, 0}));
  EXPECT_EQ(image.header.initialFont, 0);
}

TEST(FontTables, ATableEndsAtTheEndOfTheInput) {
  for (const char* end : {"65=1", "65=1\n", "65=1\n\n", "65="}) {
    DriverImage image = readImage("FONT A\nFIRST 65\nLAST 66\nWIDTH 1\nPROPORTIONAL 66=2 "s + end);
    ASSERT_EQ(image.fontCount(), 1u) << end;
    Bytes expected{static_cast<std::uint8_t>(end[3] == '1' ? 1 : 0), 2};
    EXPECT_EQ(image.fontTable[0].widths, expected) << end;
  }
}

TEST(FontTables, CodeWorth65535EndsATable) {
  EXPECT_EQ(
      test::translate("FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1 65535=2\n").diagnostic,
      "BAD DRIVER in 65535 command: Unknown command");
  EXPECT_EQ(
      test::translate("FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=66\n65535=2\n").diagnostic,
      "BAD DRIVER in 65535 command: Unknown command");
}

TEST(FontTables, ACommentEndsATableAndTheFont) {
  DriverImage image =
      readImage("FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\n;x note\nINITIAL A\n");
  ASSERT_EQ(image.fontCount(), 1u);
  EXPECT_EQ(image.header.initialFont, 0);
}

struct WidthCase {
  const char* entries;
  int first, last;
  Bytes widths;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << c.entries;
}

class ProportionalEntries : public testing::TestWithParam<WidthCase> {};

TEST_P(ProportionalEntries, SetTheWidths) {
  const WidthCase& c = GetParam();
  DriverImage image =
      readImage("FONT A\nFIRST " + std::to_string(c.first) + "\nLAST " + std::to_string(c.last) +
                "\nWIDTH 1\nPROPORTIONAL " + c.entries + "\nINITIAL A\n");
  ASSERT_EQ(image.fontCount(), 1u) << c.entries;
  EXPECT_EQ(image.fontTable[0].widths, c.widths) << c.entries;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ProportionalEntries,
    testing::Values(
        WidthCase{"5=10", 52, 54, {0, 10, 0}},         // one digit: the character "5"
        WidthCase{"05=10 006=11", 4, 6, {0, 10, 11}},  // digit-led: decimal
        WidthCase{
            "SP=3 BS=4 NULL=5 ESCAPE=6", 0, 32, {5, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 3}},
        WidthCase{"A=300 B=-1 C=7x", 65, 67, {44, 255, 7}},  // widths modulo 256
        // Every count of leading digits, and digits a letter follows.
        WidthCase{"A=999 B=0255 C=12x D=1234567 E=007", 65, 69, {231, 255, 12, 135, 7}},
        WidthCase{"A=1 A=2", 65, 66, {2, 0}},  // the later width
        WidthCase{"A=\nB=2", 65, 66, {0, 2}},  // line ends after "=": width 0
        WidthCase{"A = 1\n\n\n  B=2 C=3\n\n", 65, 67, {1, 2, 3}},
        WidthCase{"A=1\nLAST 66", 65, 66, {1, 0}}));  // LAST repeats its value: accepted

TEST(FontTables, ASecondProportionalStartsFromZero) {
  DriverImage image =
      readImage("FONT A\nFIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL 65=1 66=2\nPROPORTIONAL 67=3\n");
  ASSERT_EQ(image.fontCount(), 1u);
  EXPECT_EQ(image.fontTable[0].widths, (Bytes{0, 0, 3}));
}

TEST(FontTables, FullRangeTablesHave256Entries) {
  DriverImage image = readImage(
      "FONT A\nFIRST 0\nLAST 255\nWIDTH 1\nPROPORTIONAL 00=1 255=2 200=9\nRECODE 200=150\n");
  ASSERT_EQ(image.fontCount(), 1u);
  const FontRecord& font = image.fontTable[0];
  ASSERT_EQ(font.widths->size(), 256u);
  ASSERT_EQ(font.recode->font.size(), 256u);
  EXPECT_EQ((*font.widths)[0], 1);
  EXPECT_EQ((*font.widths)[255], 2);
  // 150 takes the width of 200, and 200 keeps its own.
  EXPECT_EQ((*font.widths)[150], 9);
  EXPECT_EQ((*font.widths)[200], 9);
  EXPECT_EQ(font.recode->code[200], 150);
  EXPECT_EQ(font.recode->code[255], 255);
}

struct RecodeCase {
  const char* what;
  std::string description;  // the last font, number 1, is checked
  Bytes widths;             // empty: no width table
  Bytes fonts, codes;
};

void PrintTo(const RecodeCase& c, std::ostream* out) {
  *out << c.what;
}

class RecodeEntries : public testing::TestWithParam<RecodeCase> {};

TEST_P(RecodeEntries, FillTheTables) {
  const RecodeCase& c = GetParam();
  DriverImage image = readImage(c.description);
  ASSERT_EQ(image.fontCount(), 2u) << c.what;
  const FontRecord& font = image.fontTable[1];
  if (c.widths.empty())
    EXPECT_FALSE(font.widths) << c.what;
  else
    EXPECT_EQ(font.widths, c.widths) << c.what;
  ASSERT_TRUE(font.recode) << c.what;
  EXPECT_EQ(font.recode->font, c.fonts) << c.what;
  EXPECT_EQ(font.recode->code, c.codes) << c.what;
}

// Font A is number 1, codes 65..68; B is number 0 (see kTargetB).
INSTANTIATE_TEST_SUITE_P(
    Entries, RecodeEntries,
    testing::Values(
        RecodeCase{"identity for unlisted codes",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nRECODE\n"s,
                   {},
                   {1, 1, 1, 1},
                   {65, 66, 67, 68}},
        RecodeCase{"new codes are decimal, stored modulo 256",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nRECODE A=5 B=999 C=65535\n"s,
                   {},
                   {1, 1, 1, 1},
                   {5, 231, 255, 68}},
        RecodeCase{
            "new codes of every count of digits, and digits a letter follows",
            kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nRECODE A=0066 B=7x C=1234567 D=65x\n"s,
            {},
            {1, 1, 1, 1},
            {66, 7, 135, 65}},
        RecodeCase{"into another font and into itself by name",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nRECODE 65=B 67 66=A 65\n"s,
                   {},
                   {0, 1, 1, 1},
                   {67, 65, 67, 68}},
        RecodeCase{"an entry without a name keeps the last named font",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nRECODE 65=B 67 65=66\n"s,
                   {},
                   {0, 1, 1, 1},
                   {66, 66, 67, 68}},
        RecodeCase{"zero-width codes go to other fonts, others stay",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL 65=2 67=3\n"
                              "RECODE 66=B 65 68=B 67 65=67\n"s,
                   {2, 0, 2, 0},
                   {1, 0, 1, 0},
                   {67, 65, 67, 67}},
        RecodeCase{"chained recodings use the widths from before the table",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL 65=1 66=2 67=3 "
                              "68=4\nRECODE 65=66 66=67\n"s,
                   {1, 1, 2, 4},
                   {1, 1, 1, 1},
                   {66, 67, 67, 68}},
        RecodeCase{"the last recoding to a code wins",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL 65=1 66=2 67=3 "
                              "68=4\nRECODE 66=68 65=68\n"s,
                   {1, 2, 3, 1},
                   {1, 1, 1, 1},
                   {68, 68, 67, 68}},
        RecodeCase{"a width carried outside the range reaches no entry",
                   kTargetB + "FONT A\nFIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL 65=1 66=2 67=3 "
                              "68=4\nRECODE 65=90 66=0\n"s,
                   {1, 2, 3, 4},
                   {1, 1, 1, 1},
                   {90, 0, 67, 68}},
        RecodeCase{"a new code past 255 carries to its low byte",
                   kTargetB + "FONT A\nFIRST 64\nLAST 67\nWIDTH 1\nPROPORTIONAL 64=1 65=2 66=3 "
                              "67=4\nRECODE 64=322 67=40000 65=65535\n"s,
                   {4, 2, 1, 4},
                   {1, 1, 1, 1},
                   {66, 255, 66, 64}}));

TEST(FontTables, ASecondRecodeStartsFromIdentityAndTheCarriedWidths) {
  DriverImage image = readImage(
      "FONT A\nFIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL 65=1 66=2 67=3\n"
      "RECODE 65=66\nRECODE 66=67\n");
  ASSERT_EQ(image.fontCount(), 1u);
  const FontRecord& font = image.fontTable[0];
  EXPECT_EQ(font.widths, (Bytes{1, 1, 1}));
  EXPECT_EQ(font.recode->font, (Bytes{0, 0, 0}));
  EXPECT_EQ(font.recode->code, (Bytes{65, 67, 67}));
}

TEST(FontTables, FontNumberIsThePositionTheFontWillTake) {
  DriverImage image = readImage(
      "FONT X\nWIDTH 1\nFONT Y\nWIDTH 1\nFONT Z\nFIRST 1\nLAST 2\nWIDTH 1\nRECODE 02=1\n");
  ASSERT_EQ(image.fontCount(), 3u);
  EXPECT_EQ(image.fontTable[2].recode->font, (Bytes{2, 2}));
  EXPECT_EQ(image.fontTable[2].recode->code, (Bytes{1, 1}));
}

// A proportional font with a RECODE table, and the one it recodes into.
TEST(FontTables, DriverBytes) {
  std::string bytes = test::driverBytes(
      "FONT Sym\nFIRST 48\nLAST 49\nWIDTH 5\nPROPORTIONAL 48=7 49=8\n"
      "FONT P\nFIRST 65\nLAST 67\nWIDTH 9\nSPACEWIDTH 4\n"
      "PROPORTIONAL 65=10 66=11\nRECODE 67=Sym 49 66=65\n");
  std::string expected = test::fontsOnlyHeader(2, 0, 0xFF) + test::hexBytes(R"(
      # font record Sym
      01 00 00 00   00 00 00 00   30 31 05 00   # first 48, last 49, width 5
      00 00 00 00   00 00 00 00   00 00 00 00   # on, off, load
      01 00 00 00   00 00 00 00   00 00 00 00   # widths present, no recode
      00 00 00 00   00 00 00 00
      # font record P
      01 00 00 00   00 00 00 00   41 43 09 04   # first 65, last 67, width 9, space 4
      00 00 00 00   00 00 00 00   00 00 00 00
      01 00 00 00   01 00 00 00   01 00 00 00   # widths, recodeFont, recodeCode present
      00 00 00 00   00 00 00 00
      # body Sym
      04 00 53 79 6D 00   00 00   00 00   00 00   00 00
      07 08                                 # widths of 48, 49
      00 00   00 00                         # no recode, no translation
      # body P
      02 00 50 00   00 00   00 00   00 00   00 00
      0B 0B 00                              # 66's 11 carried to 65; 67 keeps 0
      03 00                                 # three recode entries
      01 01 00                              # fonts: itself, itself, Sym
      41 41 31                              # codes: 65, 65, 49
      00 00                                 # no translation
  )") + test::zeros(20) + test::hexBytes("3D 08");
  EXPECT_EQ(test::hexOf(bytes), test::hexOf(expected));
}

}  // namespace
}  // namespace prn

namespace prn {
namespace {

// An observer that only listens: with one, the table readers read every entry token by token.
class SilentObserver final : public TranslationObserver {
 public:
  void onCommand(const Reader&) override {}
  void onNumberStored(const Reader&, int, int) override {}
  void onWordCut(const Reader&, std::uint64_t) override {}
  void onLoadWithoutName(const Reader&) override {}
  void onTextStored(const Reader&) override {}
};

// The driver or the diagnostic of `description`, read with or without an observer.
std::string outcome(const std::string& description, bool observed) {
  MemoryInput input(description);
  DosTextStream stream(input);
  Translation t(stream, "d.txt");
  SilentObserver observer;
  if (observed) t.reader.observer = &observer;
  initDriverImage(t.image);
  try {
    translateDescription(t);
    return writeTranslatedDriver(t);
  } catch (const Diagnostic& diagnostic) {
    return diagnostic.text();
  }
}

// One entry of a table: mostly what drivers hold (values from `low` to `high`), sometimes what
// is rare or wrong.
std::string tableEntry(std::mt19937& random, int low, int high) {
  static const char* const kOddEntries[] = {
      "65535=1", "40000=2", "A=3",  "BS=4",    "ESC=5",  "66=+7", "66=-1",  "66=300",
      "67=A 66", "67=B 65", "67=Q", "66=",     "66 = 5", "66==5", "66=5=6", "66=7x",
      "6\t7=1",  "; 66=1",  "66=0", "67=0 67", "0x42=1", "066=1", "66=1\r", "66=\0"};
  std::uniform_int_distribution<int> kind(0, 39), code(60, 75), number(low, high);
  if (kind(random) == 0) return kOddEntries[random() % std::size(kOddEntries)];
  std::string entry = std::to_string(code(random));
  if (random() % 3 == 0) entry = "0" + entry;
  return entry + "=" + std::to_string(number(random));
}

std::string tableLines(std::mt19937& random, int low, int high) {
  std::string lines;
  for (int line = static_cast<int>(random() % 5); line >= 0; --line) {
    lines += random() % 2 ? "   " : "";
    for (int entry = static_cast<int>(random() % 10); entry >= 0; --entry)
      lines += tableEntry(random, low, high) + (random() % 6 == 0 ? "  " : " ");
    lines += random() % 8 == 0 ? "\n\n" : "\n";
  }
  return lines;
}

// Random PROPORTIONAL and RECODE tables read both ways, entry by entry and by whole lines in
// place, end alike: the same driver, or the same diagnostic.
TEST(FontTables, ReadInPlaceAsTokenByToken) {
  std::mt19937 random(2109);
  int translated = 0;
  for (int round = 0; round < 600; ++round) {
    std::string description =
        std::string(kTargetB) + "FONT A\n   FIRST 60\n   LAST 75\n   WIDTH 1\n";
    if (random() % 4 != 0) {
      // Every code a width first, so that most recodings have one to carry.
      description += "   PROPORTIONAL";
      for (int code = 60; code <= 75; ++code)
        description += " " + std::to_string(code) + "=" + std::to_string(1 + random() % 40);
      description += "\n" + tableLines(random, 1, 40);
    }
    description +=
        "   RECODE" + std::string(random() % 2 ? "\n" : " ") + tableLines(random, 60, 75);
    if (random() % 3 == 0) description += "   WIDTH 2\n";
    description +=
        std::string(test::kMinimalDescription).substr(std::string("FONT roman\nWIDTH 12\n").size());
    description.replace(description.find("INITIAL roman"), 13, "INITIAL A");
    const std::string direct = outcome(description, false);
    ASSERT_EQ(direct, outcome(description, true)) << description;
    translated += direct.starts_with("BAD DRIVER") ? 0 : 1;
  }
  EXPECT_GT(translated, 200);  // most tables are read to their end
}

// How a description ends, read through an input that hands over at most `largestRead` bytes at
// a time: the driver, or the diagnostic with the line and offset of the token it stopped at.
std::string outcomeInPieces(const std::string& description, std::size_t largestRead) {
  MemoryInput input(description, largestRead);
  DosTextStream stream(input);
  Translation t(stream, "d.txt");
  initDriverImage(t.image);
  try {
    translateDescription(t);
    return writeTranslatedDriver(t);
  } catch (const Diagnostic& diagnostic) {
    return diagnostic.text() + " at line " + std::to_string(t.reader.tokenLine()) + ", offset " +
           std::to_string(t.reader.tokenOffset());
  }
}

// A code written in one of the ways a table takes it: a name (for the codes that have one), a
// character that is its own code, or a number with or without leading zeros.
std::string entryCodeWord(std::mt19937& random, int code) {
  static const char* const kNames[] = {"NUL", "BS", "LF", "ESC", "ESCAPE", "SP"};
  static const int kNamed[] = {0, 8, 10, 27, 27, 32};
  switch (random() % 6) {
    case 0:
      for (std::size_t i = 0; i < std::size(kNamed); ++i)
        if (kNamed[i] == code) return kNames[i];
      break;
    case 1:
      if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
      break;
    case 2:
      return "00" + std::to_string(code);
    default:
      break;
  }
  return std::to_string(code);
}

// A value from first to last, now and then one stored modulo 256 or read otherwise; a width may
// also be signed or led by a tab, which a new code may not (it would read as a font's name).
std::string entryValue(std::mt19937& random, bool recode, int first, int last) {
  static const char* const kOdd[] = {"300", "65535", "40000", "7x", "0", "+7", "-1", "\t5"};
  if (random() % 12 == 0) return kOdd[random() % (recode ? 5 : std::size(kOdd))];
  return std::to_string(first +
                        static_cast<int>(random() % static_cast<unsigned>(last - first + 1)));
}

// What stands between the tokens of an entry: mostly a blank, sometimes none or more, and now
// and then the end of a line (after "=" a value of 0, before it a fault).
std::string gap(std::mt19937& random) {
  static const char* const kGaps[] = {" ", " ", " ", "", "", "  ", "   ", " "};
  return random() % 150 == 0 ? (random() % 2 ? "\n" : " \r\n ")
                             : kGaps[random() % std::size(kGaps)];
}

// What follows a table's keyword: the first entry on its line or on a later one.
std::string afterKeyword(std::mt19937& random) {
  static const char* const kStarts[] = {" ", "  ", "\n", "\r\n      ", "\n\n"};
  return kStarts[random() % std::size(kStarts)];
}

// The entries of one table: RECODE ones name a font now and then (another, itself, or none
// defined), and a few tokens are what no entry holds.
std::string generatedEntries(std::mt19937& random, bool recode, int first, int last) {
  std::string text;
  for (int entry = static_cast<int>(random() % 24); entry >= 0; --entry) {
    const int code = first + static_cast<int>(random() % static_cast<unsigned>(last - first + 1));
    text += entryCodeWord(random, code) + gap(random) + "=" + gap(random);
    if (recode && random() % 10 == 0) {
      // Q is defined nowhere, and 1X reads as a new code.
      static const char* const kTargets[] = {"B", "A", "B", "A", "B", "A", "Q", "1X"};
      text += kTargets[random() % (random() % 10 == 0 ? 8 : 6)] + std::string(" ");
    }
    text += recode ? entryValue(random, true, first, last) : entryValue(random, false, 1, 40);
    text += random() % 5 == 0 ? "\n" : random() % 9 == 0 ? "\r\n\r\n" : " ";
  }
  return text;
}

// What ends a table within the font: a sub-line, on the entries' line or after blank lines.
std::string subLineAfterTable(std::mt19937& random) {
  static const char* const kEnds[] = {"\n   ON ESC 1\n", "OFF 27\n", "WIDTH 3\n",
                                      "\n\n\nSPACEWIDTH 2\n", "\r\n"};
  return kEnds[random() % std::size(kEnds)];
}

// What ends the last table: a sub-line, a command, a comment, a code worth 65535, a parameter
// group (no code, though a sequence stores it), the input's end.
std::string tableEnd(std::mt19937& random) {
  static const char* const kEnds[] = {
      "\n   ON ESC 1\n", "OFF 27\n", "\nPROPORTIONAL\n", "\n;x note\n",          "65535=1\n",
      "\nINITIAL A\n",   "",         "RECODE\n",         "\n\n\nSPACEWIDTH 2\n", "FONT C\n",
      "%d = 1\n",        "%2d=1\n"};
  return kEnds[random() % std::size(kEnds)];
}

// A few bytes changed, put in or taken out, so that tables go wrong in every place.
void mutate(std::mt19937& random, std::string& text) {
  static const char kBytes[] = {' ', '=', '\n', '\r', '0', '9', 'A', '\t', ';', '\0', '\x1a', 'Z'};
  for (int edit = static_cast<int>(random() % 3); edit >= 0 && !text.empty(); --edit) {
    const std::size_t at = random() % text.size();
    const char byte = kBytes[random() % std::size(kBytes)];
    switch (random() % 3) {
      case 0:
        text[at] = byte;
        break;
      case 1:
        text.insert(at, 1, byte);
        break;
      default:
        text.erase(at, 1);
    }
  }
}

// Generated and mutated tables end alike whether their tokens are taken in place from a whole
// buffer or put together a byte at a time (and from pieces that cut tokens anywhere): the same
// driver, or the same diagnostic at the same token.
TEST(FontTables, InPlaceEntriesEndAsTokensPutTogether) {
  std::mt19937 random(1994);
  static const int kRanges[][2] = {{60, 75}, {0, 90}, {0, 255}};
  int translated = 0;
  for (int round = 0; round < 1500; ++round) {
    const auto& range = kRanges[random() % std::size(kRanges)];
    std::string tables = "FONT A\n   FIRST " + std::to_string(range[0]) + "\n   LAST " +
                         std::to_string(range[1]) + "\n   WIDTH 1\n";
    if (random() % 3 != 0) {
      // Every code a width first (in three digits: one digit is a character), so that most
      // recodings within the font have one to carry.
      tables += "   PROPORTIONAL";
      for (int code = range[0]; code <= range[1]; ++code)
        tables += (code % 16 == 0 ? "\n" : " ") + std::to_string(1000 + code).substr(1) + "=" +
                  std::to_string(1 + random() % 40);
      tables += afterKeyword(random) + generatedEntries(random, false, range[0], range[1]) +
                subLineAfterTable(random);
    }
    tables += "   RECODE" + afterKeyword(random) +
              generatedEntries(random, true, range[0], range[1]) + tableEnd(random);
    if (random() % 3 == 0) mutate(random, tables);
    std::string description = "FONT 1X\nFIRST 0\nLAST 9\nWIDTH 1\n"s + kTargetB + tables +
                              "\nINITIAL A\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
                              "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n";
    const std::string whole = outcomeInPieces(description, SIZE_MAX);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}})
      ASSERT_EQ(whole, outcomeInPieces(description, piece)) << piece << "\n" << description;
    translated += whole.starts_with("BAD DRIVER") ? 0 : 1;
  }
  EXPECT_GT(translated, 150);  // enough tables are read to their end
}

}  // namespace
}  // namespace prn
