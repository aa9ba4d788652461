/*
 * Checks how FONT definitions in a driver description are parsed, refused and written out as
 * driver bytes. The tests feed small description texts through three helpers: test::translate for
 * the diagnostic that stops a bad text, readImage for the decoded font table, and
 * test::driverBytes for the raw output. Parameterised suites cover the refusals and the numeric
 * sub-lines, and single tests cover limits, repeated lines and file names. One test skips parsing
 * and calls takeStorage directly, because a failed allocation cannot be provoked by a description.
 */
#include "fonts/font.h"

#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "font_image.h"
#include "fonts/font_storage.h"

namespace prn {
namespace {

using test::readFailure;
using test::readImage;
using namespace std::string_literals;

// The strings are std::string, not pointers, because some descriptions are built at run time by
// fontsNamed and the diagnostics by concatenation. The label is only for reporting.
struct MessageCase {
  const char* what;
  std::string description;
  std::string diagnostic;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing parameter would be shown as raw object bytes.
void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << c.what;
}

// Names run from f0 to f(count - 1), so 50 fonts end with f49, the name the limit diagnostic
// quotes. Each font carries WIDTH 1 because a definition without a width is refused, which would
// hide the condition under test.
std::string fontsNamed(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "FONT f" + std::to_string(i) + "\nWIDTH 1\n";
  return text;
}

class FontMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(FontMessages, StopWithTheExactDiagnostic) {
  const MessageCase& c = GetParam();
  // The whole text is compared, so a case fails on changed wording and also when a different check
  // stops the translation first.
  EXPECT_EQ(test::translate(c.description).diagnostic, c.diagnostic) << c.what;
}

// This is a plain pointer, so the text added to it needs the s suffix: two character pointers
// cannot be added, but a pointer and a std::string can.
constexpr const char* kFont = "BAD DRIVER in FONT command";

// Several cases pin the order of checks as well as the wording. A 51st font called f0 is both one
// too many and a duplicate, and the limit must win. In a graphical font ON is refused before its
// bad sequence is looked at. WIDTH is judged once the definition has ended: after a blank line,
// the complaint is the missing width of font A, not the stray WIDTH line that follows. WIDTH 256
// is reduced to 256 - 256 = 0, which counts as not defined.
INSTANTIATE_TEST_SUITE_P(
    Checks, FontMessages,
    testing::Values(
        MessageCase{"51st font names the 50th", fontsNamed(50) + "FONT extra\nWIDTH 1\n",
                    kFont + ": Too many fonts after font 'f49'"s},
        MessageCase{"the limit comes before the name", fontsNamed(50) + "FONT f0\nWIDTH 1\n",
                    kFont + ": Too many fonts after font 'f49'"s},
        MessageCase{"same name twice", "FONT Roman\nWIDTH 1\nFONT Roman\nWIDTH 2\n",
                    kFont + ": Duplicated font definition 'Roman'"s},
        MessageCase{"word after the name", "FONT Roman bold\nWIDTH 1\n",
                    kFont + ": Bad font header"s},
        MessageCase{"header at the input's end", "FONT Roman", kFont + ": Bad font header"s},
        MessageCase{"file name of a digit", "FONT G = 1font\nWIDTH 1\n",
                    kFont + ": Bad file name for graphical font 'G'"s},
        MessageCase{"file name of a dot", "FONT G=.\\font\nWIDTH 1\n",
                    kFont + ": Bad file name for graphical font 'G'"s},
        MessageCase{"file name of a backslash", "FONT G =\\font\nWIDTH 1\n",
                    kFont + ": Bad file name for graphical font 'G'"s},
        MessageCase{"header ends at =", "FONT G =\nWIDTH 1\n",
                    kFont + ": Bad file name for graphical font 'G'"s},
        MessageCase{"header ends at = and the input",
                    "FONT G =", kFont + ": Bad file name for graphical font 'G'"s},
        MessageCase{"ON in a graphical font, refused before its sequence",
                    "FONT G = g.fnt\nWIDTH 1\nON bad\n",
                    kFont + ": Graphical font cannot use ON escape sequence in font 'G'"s},
        MessageCase{"OFF in a graphical font", "FONT G = g.fnt\nOFF ESC\nWIDTH 1\n",
                    kFont + ": Graphical font cannot use OFF escape sequence in font 'G'"s},
        MessageCase{"LOAD in a graphical font", "FONT G = g.fnt\nLOAD x\nWIDTH 1\n",
                    kFont + ": Graphical font cannot use LOAD parameter in font 'G'"s},
        MessageCase{"TRANSLATION in an ordinary font", "FONT A\nWIDTH 1\nTRANSLATION x\n",
                    kFont + ": TRANSLATION not yet implemented in font 'A'"s},
        MessageCase{"TRANSLATION in a graphical font", "FONT G = g\nTRANSLATION\n",
                    kFont + ": TRANSLATION not yet implemented in font 'G'"s},
        MessageCase{"no WIDTH", "FONT A\nFIRST 32\n", kFont + ": WIDTH not defined in font 'A'"s},
        MessageCase{"WIDTH 256 keeps 0", "FONT A\nWIDTH 256\n",
                    kFont + ": WIDTH not defined in font 'A'"s},
        MessageCase{"a graphical font needs WIDTH too", "FONT G = g\nSPACEWIDTH 3\n",
                    kFont + ": WIDTH not defined in font 'G'"s},
        MessageCase{"WIDTH after a blank line belongs to no font", "FONT A\n\nWIDTH 1\n",
                    kFont + ": WIDTH not defined in font 'A'"s},
        MessageCase{"bad mnemonic in ON", "FONT A\nON esc\nWIDTH 1\n",
                    kFont + ": Bad ASCII code mnemonics 'esc'"s},
        MessageCase{"FIRST changed after PROPORTIONAL",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nPROPORTIONAL 65=1\nFIRST 66\n",
                    kFont + ": FIRST and LAST must be defined before PROPORTIONAL and RECODE in "
                            "font 'A'"s},
        MessageCase{"LAST changed after RECODE",
                    "FONT A\nFIRST 65\nLAST 70\nWIDTH 1\nRECODE 65=66\nLAST 90\n",
                    kFont + ": FIRST and LAST must be defined before PROPORTIONAL and RECODE in "
                            "font 'A'"s}));

// A definition ends at the first line that does not start with a sub-line keyword; what
// follows is then dispatched as a command.
INSTANTIATE_TEST_SUITE_P(
    DefinitionEnds, FontMessages,
    testing::Values(MessageCase{"blank line", "FONT A\nWIDTH 1\n\nLAST 5\n",
                                "BAD DRIVER in LAST command: Unknown command"},
                    MessageCase{"comment line", "FONT A\nWIDTH 1\n; note\nLAST 5\n",
                                "BAD DRIVER in LAST command: Unknown command"},
                    MessageCase{"tab-indented sub-line", "FONT A\nWIDTH 1\n\tLAST 5\n",
                                "BAD DRIVER in \tLAST command: Unknown command"},
                    MessageCase{"lower-case keyword", "FONT A\nWIDTH 1\nwidth 3\n",
                                "BAD DRIVER in width command: Unknown command"}));

// The accepted side of the limit: 50 fonts pass here, while the Checks suite shows the 51st being
// refused.
TEST(FontDefinition, FiftyFontsFillTheTable) {
  DriverImage image = readImage(fontsNamed(50));
  // Must be an ASSERT, since the next line indexes entry 49 and a shorter table would be read out
  // of bounds.
  ASSERT_EQ(image.fontCount(), 50u);
  EXPECT_EQ(image.fontTable[49].name, "f49");
}

TEST(FontDefinition, NamesDifferingInCaseAreTwoFonts) {
  DriverImage image = readImage("FONT Roman\nWIDTH 1\nFONT roman\nWIDTH 2\nINITIAL roman\n");
  ASSERT_EQ(image.fontCount(), 2u);
  // Font indexes start at 0, so 1 is the second definition. Matching INITIAL without regard to
  // case could have settled on Roman at index 0.
  EXPECT_EQ(image.header.initialFont, 1);
}

TEST(FontDefinition, StartsWithAnUndefinedRangeAndNothingPresent) {
  DriverImage image = readImage("FONT A\nWIDTH 7\n");
  ASSERT_EQ(image.fontCount(), 1u);
  const FontRecord& font = image.fontTable[0];
  EXPECT_EQ(font.name, "A");
  // With first at 255 and last at 0 the range is empty, since no code is both at least 255 and at
  // most 0. These are the values left when neither FIRST nor LAST is given.
  EXPECT_EQ(font.first, 255);
  EXPECT_EQ(font.last, 0);
  EXPECT_EQ(font.width, 7);
  EXPECT_EQ(font.spaceWidth, 0);
  EXPECT_FALSE(font.fileName || font.onSequence || font.offSequence || font.loadName ||
               font.widths || font.recode || font.translation);
}

// The line member may hold two sub-lines joined by a newline, which lets a case show a later line
// replacing an earlier one. The four numbers are the complete expected state, so a line that
// disturbs another field also fails.
struct NumberCase {
  const char* line;
  int first, last, width, spaceWidth;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.line;
}

class FontNumbers : public testing::TestWithParam<NumberCase> {};

// Each value is the number at the start of the token, modulo 256; the rest of the line goes.
TEST_P(FontNumbers, KeepTheLowByte) {
  const NumberCase& c = GetParam();
  // WIDTH 9 comes first so that every case meets the width requirement; a WIDTH line in the case
  // itself then overrides it.
  DriverImage image = readImage("FONT A\nWIDTH 9\n"s + c.line + "\n");
  ASSERT_EQ(image.fontCount(), 1u) << c.line;
  const FontRecord& font = image.fontTable[0];
  EXPECT_EQ(font.first, c.first) << c.line;
  EXPECT_EQ(font.last, c.last) << c.line;
  EXPECT_EQ(font.width, c.width) << c.line;
  EXPECT_EQ(font.spaceWidth, c.spaceWidth) << c.line;
}

// Worked values: 300 - 256 = 44, -1 wraps to 255, and 65536 is a multiple of 256 and so gives 0.
// Text without a leading number, as in "FIRST abc" or "FIRST=5", stores 0 instead of leaving the
// initial 255. In "LAST 65 66" the second number is ignored.
INSTANTIATE_TEST_SUITE_P(
    Values, FontNumbers,
    testing::Values(NumberCase{"FIRST 300", 44, 0, 9, 0}, NumberCase{"LAST 65 66", 255, 65, 9, 0},
                    NumberCase{"FIRST=5", 0, 0, 9, 0}, NumberCase{"SPACEWIDTH -1", 255, 0, 9, 255},
                    NumberCase{"WIDTH 12x", 255, 0, 12, 0}, NumberCase{"FIRST abc", 0, 0, 9, 0},
                    NumberCase{"WIDTH 3\nWIDTH 4", 255, 0, 4, 0},
                    NumberCase{"LAST 65536\nFIRST +66", 66, 0, 9, 0}));

TEST(FontDefinition, LaterSequenceLinesReplaceEarlierOnes) {
  DriverImage image =
      readImage("FONT A\nON ESC 1\nON ESC 2\nOFF ESC 3\nOFF\nLOAD a.dat\nLOAD b.dat\nWIDTH 1\n");
  ASSERT_EQ(image.fontCount(), 1u);
  const FontRecord& font = image.fontTable[0];
  // The literal is split because a hex escape takes in every hex digit after it: written as one
  // piece, the 2 would become part of the escape.
  EXPECT_EQ(font.onSequence,
            "\x1B"
            "2"s);
  // A bare OFF replaces the earlier ESC 3 with nothing, so the sequence ends up absent.
  EXPECT_FALSE(font.offSequence);
  EXPECT_EQ(font.loadName, "b.dat");
}

// LOAD inside a definition belongs to the font, even after WIDTH. The zero loadCount proves that
// the line was not also taken as a separate load.
TEST(FontDefinition, LoadLineAfterTheLastSubLineIsTheFonts) {
  DriverImage image = readImage("FONT A\nWIDTH 1\nLOAD x.dat\n");
  ASSERT_EQ(image.fontCount(), 1u);
  EXPECT_EQ(image.fontTable[0].loadName, "x.dat");
  EXPECT_EQ(image.loadCount(), 0u);
}

// Words after the file name are dropped, whereas an extra word after an ordinary font's name is a
// bad header. Spaces around the equals sign are optional.
TEST(FontDefinition, GraphicalFontKeepsItsFileName) {
  for (const char* header : {"FONT G = C:\\fonts\\g.fnt extra", "FONT G=pics"}) {
    DriverImage image = readImage(header + "\nWIDTH 3\n"s);
    ASSERT_EQ(image.fontCount(), 1u) << header;
    std::string expected = std::string_view(header).ends_with("pics") ? "pics" : "C:\\fonts\\g.fnt";
    EXPECT_EQ(image.fontTable[0].fileName, expected) << header;
  }
}

// Repeating FIRST or LAST after PROPORTIONAL is refused only if the value changes. The comparison
// uses the reduced value: 322 - 256 = 66 equals the earlier LAST 66, so the line passes.
TEST(FontDefinition, RangeRepeatedAfterATableIsAccepted) {
  DriverImage image =
      readImage("FONT A\nFIRST 65\nLAST 66\nWIDTH 1\nPROPORTIONAL 65=3\nFIRST 65\nLAST 322\n");
  ASSERT_EQ(image.fontCount(), 1u);
  EXPECT_EQ(image.fontTable[0].first, 65);
  EXPECT_EQ(image.fontTable[0].last, 66);
}

TEST(FontStorage, AFailedAllocationStopsWithTheCommandsMessage) {
  struct Case {
    Message message;
    std::string diagnostic;
  };
  MemoryInput input("");
  DosTextStream stream(input);
  Reader reader(stream, "");
  // Set by hand because no command is read from the empty input; the expected texts name FONT as
  // the failing command.
  reader.commandName = "FONT";
  for (const Case& c :
       {Case{kNoMemoryForFont,
             "BAD DRIVER in FONT command: No memory for font definition in "
             "font 'Roman'"},
        Case{kNoMemoryForProportional,
             "BAD DRIVER in FONT command: No memory for PROPORTIONAL in font 'Roman'"},
        Case{kNoMemoryForAssignment, "BAD DRIVER in FONT command: No memory for assignment"}}) {
    try {
      // The lambda needs its explicit int return type, since a body that only throws would
      // otherwise be deduced as void. The font name is passed for all three messages, though the
      // assignment text does not show it.
      takeStorage(reader, c.message, {"Roman"}, []() -> int { throw std::bad_alloc(); });
      // Reached only if takeStorage returns normally; without this line a missing stop would pass
      // unnoticed.
      ADD_FAILURE() << "no stop for " << c.message.format;
    } catch (const Diagnostic& diagnostic) {
      EXPECT_EQ(diagnostic.text(), c.diagnostic);
    }
  }
}

// Two fonts, element by element: records, then bodies.
TEST(FontDefinition, DriverBytes) {
  std::string bytes = test::driverBytes(
      "FONT Gr = pics\\g.fnt extra\n"
      "WIDTH 12\n"
      "SPACEWIDTH 6\n"
      "FONT Plain\n"
      "ON ESC 4\n"
      "OFF ESC 5\n"
      "LOAD plain.dat\n"
      "FIRST 32\n"
      "LAST 126\n"
      "WIDTH 10\n");
  // All fixed-size records come first, then the variable-length bodies in the same font order. A
  // record marks a present item with 1 and an absent one with 0, and the body holds its content.
  // Lengths are two bytes, low byte first. For names and files they count the closing zero, so
  // "Gr" has length 3 and "plain.dat" 10; the escape sequences have no such zero, so ESC "4" has
  // length 2. An absent string is a zero length alone.
  std::string expected = test::fontsOnlyHeader(2, 0, 0xFF) + test::hexBytes(R"(
      # font record Gr
      01 00 00 00   01 00 00 00          # name, fileName present
      FF 00 0C 06                         # first 255, last 0, width 12, spaceWidth 6
      00 00 00 00   00 00 00 00   00 00 00 00   # on, off, load absent
      00 00 00 00   00 00 00 00   00 00 00 00   # widths, recodeFont, recodeCode absent
      00 00 00 00   00 00 00 00          # translation, reserved
      # font record Plain
      01 00 00 00   00 00 00 00          # name present, no fileName
      20 7E 0A 00                         # first 32, last 126, width 10, spaceWidth 0
      01 00 00 00   01 00 00 00   01 00 00 00   # on, off, load present
      00 00 00 00   00 00 00 00   00 00 00 00
      00 00 00 00   00 00 00 00
      # no INIT, no LOAD; body Gr
      03 00 47 72 00                      # "Gr"
      0B 00 70 69 63 73 5C 67 2E 66 6E 74 00   # "pics\g.fnt"
      00 00   00 00   00 00               # on, off, load
      00 00   00 00                       # no recode, no translation
      # body Plain
      06 00 50 6C 61 69 6E 00             # "Plain"
      00 00                               # no file name
      02 00 1B 34   02 00 1B 35           # ESC "4", ESC "5"
      0A 00 70 6C 61 69 6E 2E 64 61 74 00   # "plain.dat"
      00 00   00 00                       # no recode, no translation
  )") + test::zeros(20)  // the ten header sequences, all absent
                         + test::hexBytes("3D 08");
  // Both sides are compared as hex text so that a mismatch prints readably instead of as control
  // bytes.
  EXPECT_EQ(test::hexOf(bytes), test::hexOf(expected));
}

}  // namespace
}  // namespace prn
