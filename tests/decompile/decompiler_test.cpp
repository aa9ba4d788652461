#include "decompile/decompiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/format.h"
#include "image/driver_loader.h"
#include "image/driver_writer.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

using namespace std::string_literals;

// The smallest complete driver.
constexpr std::string_view kMinimal =
    "FONT roman\nWIDTH 12\nINITIAL roman\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
    "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n";

// It holds the name t.drv, so a helper that cuts this beginning off must pass exactly that name to
// the function it tests.
constexpr std::string_view kRefusal = "Cannot write driver 't.drv' as a description: ";

// Going through the translator and the loader gives the image the field values a real driver file
// would give, instead of values filled in by hand. A description that does not translate throws a
// Diagnostic here, which nothing catches, so a mistake in a test's own input fails that test.
DriverImage imageOf(std::string_view description) {
  DriverImage image;
  loadDriverBytes(image, translateBytes(description));
  return image;
}

// The description of `image`, checked to translate back into the image's own driver file.
std::string decompiled(const DriverImage& image) {
  const std::string text = decompileDriver(image, "t.drv");
  std::string again;
  // Caught here so that the failure shows the text that would not translate; an escaping exception
  // would end the test without it.
  try {
    again = translateBytes(text);
  } catch (const Diagnostic& diagnostic) {
    ADD_FAILURE() << "does not translate: " << diagnostic.text() << "\n" << text;
    // Returning the text all the same lets the caller's own comparisons run and show what was
    // written.
    return text;
  }
  // The yardstick is writeDriver(image) and not some earlier file, because many tests alter the
  // image after loading it and no file with those values exists.
  EXPECT_EQ(again, writeDriver(image)) << "translates into another driver:\n" << text;
  return text;
}

// Used where whole drivers are compared, so that a mismatch is printed as readable bytes.
std::string hexOf(std::string_view bytes) {
  std::string out;
  // The unsigned type matters: as a signed char, 0xB4 would be negative and give an index outside
  // the digit string. Here it gives indexes 11 and 4, hence "B4 ".
  for (unsigned char byte : bytes) {
    out += "0123456789ABCDEF"[byte >> 4];
    out += "0123456789ABCDEF"[byte & 15];
    out += ' ';
  }
  return out;
}

// What a refused driver reported, in a form that can be compared field by field.
struct Refusal {
  UnwritableKind kind = UnwritableKind::Other;
  std::string reason;  // the message without its fixed beginning
};

// An accepted driver is returned as a reason too, with its text, so that a failed comparison shows
// what was written. Its kind is then Other, which many cases expect, so the kind alone proves
// nothing and the reason has to be compared as well.
Refusal refusalOf(const DriverImage& image) {
  try {
    const std::string text = decompileDriver(image, "t.drv");
    return {UnwritableKind::Other, "(accepted)\n" + text};
  } catch (const UnwritableDriver& refusal) {
    const std::string& text = refusal.text();
    // A message that begins otherwise is kept whole, since cutting a fixed length from it would
    // garble it.
    if (!text.starts_with(kRefusal)) return {refusal.kind(), "(other beginning) " + text};
    return {refusal.kind(), text.substr(kRefusal.size())};
  }
}

// The lines of `text` from the first that begins with `first`, `count` of them (fewer at the
// end of the text).
std::string linesFrom(const std::string& text, std::string_view first, int count = 1) {
  // The leading line end ties the match to the start of a line; the very first line of the text
  // therefore cannot be found. `first` is only a beginning: "FONT r" would also find "FONT roman",
  // and a caller that wants the whole line includes its line end, as in "FONT\n".
  std::size_t start = text.find("\n"s + std::string(first));
  if (start == std::string::npos) return "(no line " + std::string(first) + ")";
  ++start;
  std::size_t end = start;
  // Each turn moves `end` just past one more line end. If the text runs out first, `end` stays
  // npos and the result reaches to the end of the text, with no line end added.
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// --- the whole text

TEST(DecompilerText, WritesTheMinimalDriverSectionBySection) {
  // The bytes of the minimal driver, worked out from the format.
  DriverImage image;
  loadDriverBytes(image, test::hexBytes(R"(
    3C 08  01 00  00 00  00 00  01 00              # magic; 1 font, 0 INIT, 0 LOAD, 1 assignment
    00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  # PRINT and GRAPHICS sequences absent
    3C 00 00 00                                    # DENSITY 60, MAX 0
    00 00 00 00  00 00  00 00                      # no HORIZONTAL
    01 00 00 00  00 00 00 00  00 00 00 00          # VERTICAL MOVEMENT only
    06 00 42 00                                    # VMI 6, MAX 66
    00 00 00 00  00 00 00 00  00 00                # no UNDERLINE
    00 00 00 00 00 00 00 00 00 00                  # no SCAN
    01 01 00                                       # NPASS 1, Q 1, initial font 0
    08 00 01 01 00                                 # P1 VERT 8 SCAN 0 QUALITY 1 WHEN 1 ADDSCAN 0
    01 00 00 00  00 00 00 00  FF 00 0C 00          # font record: name; range undefined; WIDTH 12
    00 00 00 00  00 00 00 00  00 00 00 00
    00 00 00 00  00 00 00 00  00 00 00 00
    00 00 00 00  00 00 00 00
    06 00 72 6F 6D 61 6E 00  00 00 00 00 00 00 00 00  00 00 00 00   # "roman", no parts
    00 00 00 00 00 00 00 00 00 00  01 00 0A  00 00 00 00 00 00 00 00  # MOVEMENT LF
    00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 00 00 00 00     # assignment: all roman
    09 00 73 74 61 6E 64 61 72 64 00               # "standard"
    3D 08)"));
  // Values equal to their defaults leave no trace: QUALITY 1, WHEN 1, ADDSCAN 0, the GRAPHICS MAX
  // of 0 and the undefined range FF 00. Slots are different: all eight are named although each
  // holds the initial font. The short words of the source, such as N= and V=, come back in their
  // long form.
  EXPECT_EQ(decompiled(image),
            "; Driver file t.drv, written back as a description by prndecomp\n"
            "\n"
            "FONT roman\n"
            "   WIDTH 12\n"
            "\n"
            "PASS NPASS=1 Q=1\n"
            "   P1 VERT=8 SCAN=0\n"
            "\n"
            "GRAPHICS\n"
            "   DENSITY 60\n"
            "\n"
            "VERTICAL\n"
            "   MOVEMENT LF\n"
            "   VMI 6\n"
            "   MAX 66\n"
            "\n"
            "INITIAL roman\n"
            "\n"
            "ASSIGNMENT standard\n"
            "   F0 roman\n   F1 roman\n   F2 roman\n   F3 roman\n"
            "   F4 roman\n   F5 roman\n   F6 roman\n   F7 roman\n");
}

// The input scrambles its sections on purpose. Fonts and assignments still keep the order of their
// definition among themselves, as the tables refer to fonts by number: b stays before roman, and
// standard before a.
TEST(DecompilerText, SectionsComeInTheirFixedOrderWhateverTheDescription) {
  const std::string text = decompiled(imageOf(
      "FONT b\nWIDTH 3\nFONT roman\nWIDTH 12\nINITIAL roman\nASSIGNMENT standard\n"
      "ASSIGNMENT a\nF1 b\nUNDERLINE\nBIT 3\nHORIZONTAL\nMOVEMENT BS\nHMI 1\nMAX 2\n"
      "PASS N=1 Q=1\nP1 V=8 S=0\nSCAN S=0 H=1 W=0 V=0 R=0 C=0 M=0 P=0 N=0 B=0\nGRAPHICS\n"
      "DENSITY 60\nVERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nPRINT\nOFF FF\n\nINIT ESC\nLOAD x\n"));
  std::size_t previous = 0;
  for (std::string_view head :
       {"INIT ", "LOAD", "PRINT", "FONT b", "FONT roman", "SCAN", "PASS", "GRAPHICS", "HORIZONTAL",
        "VERTICAL", "UNDERLINE", "INITIAL", "ASSIGNMENT standard", "ASSIGNMENT a"}) {
    // A section head follows a blank line. Searching for the bare word would also hit SCAN inside
    // a P line, for example.
    const std::size_t at = text.find("\n\n"s + std::string(head));
    EXPECT_NE(at, std::string::npos) << head << " in\n" << text;
    // Strictly greater than the place of the head before, so one match cannot serve for two heads.
    EXPECT_GT(at, previous) << head << " in\n" << text;
    previous = at;
  }
}

// The name goes into a comment that lasts one line. A line end in it would let the rest be read as
// description text, and a Ctrl-Z would end the description, so each becomes a question mark.
TEST(DecompilerText, TheCommentNamesTheFileWithoutControlCharacters) {
  const std::string text = decompileDriver(imageOf(kMinimal), "dir/a\nb\x1A.drv");
  EXPECT_TRUE(text.starts_with(
      "; Driver file dir/a?b?.drv, written back as a description by prndecomp\n\n"))
      << text;
}

TEST(DecompilerText, TheSameDriverGivesTheSameText) {
  const DriverImage image = imageOf(std::string(kMinimal) + "INIT ESC @\n");
  EXPECT_EQ(decompileDriver(image, "t.drv"),
            decompileDriver(imageOf(std::string(kMinimal) + "INIT 27 64\n"), "t.drv"));
}

// --- sequences

struct SequenceCase {
  // One INIT sequence as the driver stores it.
  const char* bytes;  // hex
  // The expected line without its line end, which the test adds.
  const char* words;  // the INIT line
};

// Gives GoogleTest something readable to print for a parameter; without it the raw bytes of the
// struct would be shown.
void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.bytes;
}

class DecompilerSequences : public testing::TestWithParam<SequenceCase> {};

// The bytes are put straight into the table, so sequences can be tried whatever words might have
// produced them. INITIAL begins with INIT too, but the INIT section stands earlier in the text and
// is found first.
TEST_P(DecompilerSequences, WritesWordsThatReadBackAsTheSameBytes) {
  DriverImage image = imageOf(kMinimal);
  image.initTable.push_back(test::hexBytes(GetParam().bytes));
  EXPECT_EQ(linesFrom(decompiled(image), "INIT"), std::string(GetParam().words) + "\n");
}

// In the stored form 255 starts a group of three bytes: FF 02 64 is %2d, and FF FF 64 is %d
// without a digit. Where no such word exists the three bytes are written singly, still as one
// group: FF FF FF 64 becomes 255 255 255 d and not 255 %d. The word FF in the expected lines is
// the form feed, code 12, not the byte 255.
INSTANTIATE_TEST_SUITE_P(
    Table, DecompilerSequences,
    testing::Values(
        SequenceCase{"1B 45", "INIT ESC E"},               // a control code by its name
        SequenceCase{"08 0A 20 00", "INIT BS LF SP NUL"},  // two-letter names without a blank
        SequenceCase{"35 3D 3B 25", "INIT 5 = ; %"},       // printable bytes as themselves
        SequenceCase{"7F C8 FE", "INIT 127 200 254"},      // the others as three-digit codes
        SequenceCase{"FF FF 64", "INIT %d"},               // a group with 255 as its second byte
        SequenceCase{"FF 02 64", "INIT %2d"},              // a group with a digit
        SequenceCase{"FF 00 25", "INIT %0%"},
        SequenceCase{"FF 0C 64", "INIT 255 FF d"},     // no word gives a second byte of 12
        SequenceCase{"FF 02 3D", "INIT 255 STX ="},    // nor a third byte "=", which ends words
        SequenceCase{"FF FF 20", "INIT 255 255 SP"},   // nor a blank
        SequenceCase{"FF 05 C8", "INIT 255 ENQ 200"},  // nor a byte outside 33 to 126
        SequenceCase{"1B FF 64", "INIT ESC 255 d"},    // 255 without two bytes after it
        SequenceCase{"FF", "INIT 255"},
        SequenceCase{"FF FF FF 64", "INIT 255 255 255 d"},  // a group, then "d"
        SequenceCase{"", "INIT"}));                         // an empty INIT entry

// The absent entry and the empty one in the table above give the same line, and as both pass the
// round trip, they also give the same driver bytes.
TEST(DecompilerSequences, AnAbsentInitEntryIsTheWordAlone) {
  DriverImage image = imageOf(kMinimal);
  image.initTable.push_back(std::nullopt);
  EXPECT_EQ(linesFrom(decompiled(image), "INIT"), "INIT\n");
}

// The values 0 to 254 once each, so the line end (10) and Ctrl-Z (26) must come out as words and
// not as themselves. 255 is left out because it would begin a group.
TEST(DecompilerSequences, ASequenceOf255BytesStaysOnItsLine) {
  DriverImage image = imageOf(kMinimal);
  std::string bytes;
  for (int i = 0; i < 255; ++i) bytes += static_cast<char>(i);
  image.header.printOn = bytes;
  decompiled(image);
}

// --- numbers

TEST(DecompilerNumbers, SixteenBitFieldsAreWrittenAsTheirBitsUnsigned) {
  DriverImage image = imageOf(kMinimal);
  // The fields are signed, and the text shows a negative value plus 65536: -25536 becomes 40000
  // and -1 becomes 65535. For DENSITY below, -32768 becomes 32768, while 32767 is the largest
  // value that stays as it is.
  image.header.vmi = -25536;      // stored from 40000
  image.header.verticalMax = -1;  // from 65535
  image.header.graphicsMax = 32767;
  image.header.graphicsDensity = -32768;
  const std::string text = decompiled(image);
  EXPECT_EQ(linesFrom(text, "VERTICAL", 4),
            "VERTICAL\n   MOVEMENT LF\n   VMI 40000\n   MAX 65535\n");
  EXPECT_EQ(linesFrom(text, "GRAPHICS", 3), "GRAPHICS\n   DENSITY 32768\n   MAX 32767\n");
}

// A font's byte fields and the underline pass may be 255, unlike the SCAN and PASS parameters,
// whose largest value is 254 according to the refusals further down.
TEST(DecompilerNumbers, ByteFieldsTakeTheirWholeRange) {
  DriverImage image = imageOf(kMinimal);
  FontRecord& font = image.fontTable[0];
  font.first = 0;
  font.last = 255;
  font.width = 255;
  font.spaceWidth = 1;
  image.header.underlinePass = 255;
  const std::string text = decompiled(image);
  EXPECT_EQ(linesFrom(text, "FONT roman", 5),
            "FONT roman\n   FIRST 0\n   LAST 255\n   SPACEWIDTH 1\n   WIDTH 255\n");
  EXPECT_EQ(linesFrom(text, "UNDERLINE", 2), "UNDERLINE\n   PASS 255\n");
}

// The undefined range is exactly FIRST 255 with LAST 0. A range of 255 to 3 covers no code either,
// but leaving it out would turn the stored 3 into 0.
TEST(DecompilerNumbers, FirstAndLastAreLeftOutOnlyForTheUndefinedRange) {
  DriverImage image = imageOf(kMinimal);
  image.fontTable[0].first = 255;
  image.fontTable[0].last = 3;
  EXPECT_EQ(linesFrom(decompiled(image), "FONT roman", 3), "FONT roman\n   FIRST 255\n   LAST 3\n");
}

// --- names

TEST(DecompilerNames, LoadNamesEqualsAndLineEndAndTheLastEmptyOne) {
  DriverImage image = imageOf(kMinimal);
  // The name "\n" is written as a bare LOAD, because the line end after the keyword is then read
  // as the name. An empty name results only when the input stops right after LOAD, so that entry
  // is taken out of the LOAD section and put at the very end, without a line end.
  image.loadTable = {"=", "\n", "a;b\tc", ""};
  const std::string text = decompiled(image);
  EXPECT_EQ(linesFrom(text, "LOAD", 3), "LOAD =\nLOAD\nLOAD a;b\tc\n");
  EXPECT_TRUE(text.ends_with("\n\nLOAD")) << text;  // the end of the input is the empty name
}

TEST(DecompilerNames, FontNamedByTheLineEndFillsItsSlotsAsTheInitialFont) {
  // After the minimal driver, a bare INITIAL makes the line-end font the initial one. The
  // assignment mixed names F1 only and gets that font in its other slots. The last INITIAL roman
  // is the one the driver stores.
  DriverImage image = imageOf("FONT\n\nWIDTH 5\nFONT =\nWIDTH 6\n" + std::string(kMinimal) +
                              "INITIAL\nASSIGNMENT mixed\nF1 =\nINITIAL roman\n");
  const std::string text = decompiled(image);
  // Two line ends: the first is the font's name, the second ends the line.
  EXPECT_EQ(linesFrom(text, "FONT\n", 3), "FONT\n\n   WIDTH 5\n");
  EXPECT_EQ(linesFrom(text, "FONT =", 2), "FONT =\n   WIDTH 6\n");
  // The line-end font can only reach a slot as the INITIAL font in force, so the assignments
  // come under it and name every other slot; the stored initial font comes last.
  EXPECT_EQ(linesFrom(text, "INITIAL", 22),
            "INITIAL\n"
            "\n"
            "ASSIGNMENT standard\n"
            "   F0 roman\n   F1 roman\n   F2 roman\n   F3 roman\n"
            "   F4 roman\n   F5 roman\n   F6 roman\n   F7 roman\n"
            "\n"
            "ASSIGNMENT mixed\n"
            "   F1 =\n"
            "\n"
            "INITIAL roman\n");
}

// In the first font the line end is the name, so the "=" and the file name stand on the next line.
// In the second, the first "=" is the name and the second one introduces the file.
TEST(DecompilerNames, GraphicalFontNamedByTheLineEndOrEquals) {
  const std::string text =
      decompiled(imageOf("FONT\n= A.FNT\nWIDTH 5\nFONT = =B\nWIDTH 6\n" + std::string(kMinimal)));
  EXPECT_EQ(linesFrom(text, "FONT\n", 2), "FONT\n = A.FNT\n");
  EXPECT_EQ(linesFrom(text, "FONT = ="), "FONT = = B\n");
}

// The same two odd names where a font's LOAD and an ASSIGNMENT take them: a bare keyword for the
// line end, and a lone "=" as a word of its own.
TEST(DecompilerNames, AssignmentAndFontLoadNames) {
  const std::string text =
      decompiled(imageOf("FONT f\nLOAD\nWIDTH 1\nFONT g\nLOAD =\nWIDTH 1\n" +
                         std::string(kMinimal) + "ASSIGNMENT\nF0 f\nASSIGNMENT =\n"));
  EXPECT_EQ(linesFrom(text, "FONT f", 3), "FONT f\n   LOAD\n   WIDTH 1\n");
  EXPECT_EQ(linesFrom(text, "FONT g", 2), "FONT g\n   LOAD =\n");
  EXPECT_EQ(linesFrom(text, "ASSIGNMENT\n", 2), "ASSIGNMENT\n   F0 f\n");
  EXPECT_EQ(linesFrom(text, "ASSIGNMENT ="), "ASSIGNMENT =\n");
}

// --- blocks and passes

TEST(DecompilerBlocks, OptionalPartsAreLeftOutWhenTheyHoldNothing) {
  DriverImage image = imageOf(kMinimal);
  image.header.underlineBit = 7;  // UNDERLINE is written for any one of its parts
  // PRINT has an OFF sequence and no ON, so the block is written with the one line it needs.
  image.header.printOff = "\x0C";
  const std::string text = decompiled(image);
  EXPECT_EQ(linesFrom(text, "PRINT", 2), "PRINT\n   OFF FF\n");
  EXPECT_EQ(linesFrom(text, "UNDERLINE", 2), "UNDERLINE\n   BIT 7\n");
  EXPECT_EQ(text.find("HORIZONTAL"), std::string::npos);
  // The head of a SCAN block reads "SCAN SCAN=...". A search for SCAN alone would find the SCAN=0
  // of the P1 line.
  EXPECT_EQ(text.find("SCAN SCAN"), std::string::npos);
}

// A count of 0 does not remove the block: HEIGHT, WIDTH and NBIT hold values that would be lost
// without it. No S lines follow, so the PASS section comes next.
TEST(DecompilerBlocks, ScanWithoutScanLinesAndGraphicsWithItsSequences) {
  const std::string text = decompiled(
      imageOf("FONT r\nWIDTH 1\nINITIAL r\nSCAN S=0 H=8 W=1 V=0 R=0 C=0 M=0 P=0 N=254 B=0\n"
              "PASS N=1 Q=1\nP1 V=1 S=0\nGRAPHICS\nON ESC K\nOFF CR\nDENSITY 1\nVERTICAL\n"
              "MOVEMENT LF\nVMI 1\nMAX 1\nASSIGNMENT a\n"));
  EXPECT_EQ(linesFrom(text, "SCAN", 3),
            "SCAN SCAN=0 HEIGHT=8 WIDTH=1 ROWINC=0 COLINC=0 VER=0 MSBOT=0 PAD=0 NBIT=254 BYTE=0\n"
            "\n"
            "PASS NPASS=1 Q=1\n");
  EXPECT_EQ(linesFrom(text, "GRAPHICS", 4), "GRAPHICS\n   ON ESC K\n   OFF CR\n   DENSITY 1\n");
}

// The defaults are QUALITY 1, WHEN 1 and ADDSCAN 0. P2 was given W=1 and P3 was given Q=1; both
// equal the default and are dropped, since the driver cannot tell a given default from an omitted
// one. The source has GRAPHICS ON and MAX because a driver with scans needs them.
TEST(DecompilerPasses, OnlyValuesOtherThanTheDefaultsAreWritten) {
  const std::string text = decompiled(imageOf(
      "FONT roman\nWIDTH 12\nINITIAL roman\nSCAN S=2 H=0 W=0 V=0 R=0 C=0 M=0 P=0 N=0 B=0\n"
      "S1 R=1 C=2 S=3 E=4\nS2 R=0 C=0 S=254 E=0\nPASS N=3 Q=2\nP1 V=8 S=0\nP2 V=0 S=2 Q=2 W=1 "
      "A=1\nP3 V=254 S=1 Q=1 W=2 A=2\nGRAPHICS\nON ESC\nDENSITY 60\nMAX 9\nVERTICAL\nMOVEMENT LF\n"
      "VMI 6\nMAX 66\nASSIGNMENT standard\n"));
  EXPECT_EQ(linesFrom(text, "SCAN", 7),
            "SCAN SCAN=2 HEIGHT=0 WIDTH=0 ROWINC=0 COLINC=0 VER=0 MSBOT=0 PAD=0 NBIT=0 BYTE=0\n"
            "   S1 ROW=1 COL=2 START=3 END=4\n"
            "   S2 ROW=0 COL=0 START=254 END=0\n"
            "\n"
            "PASS NPASS=3 Q=2\n"
            "   P1 VERT=8 SCAN=0\n"
            "   P2 VERT=0 SCAN=2 QUALITY=2 ADDSCAN=1\n");
  EXPECT_EQ(linesFrom(text, "   P3"), "   P3 VERT=254 SCAN=1 WHEN=2 ADDSCAN=2\n");
}

// With Q at 0 no QUALITY or WHEN can be given, as the range 1 to Q is empty. The stored 1 must
// still be accepted as the default and left out.
TEST(DecompilerPasses, TheDefaultsStandAlsoWhenQIsZero) {
  const std::string text = decompiled(imageOf(
      "FONT r\nWIDTH 1\nINITIAL r\nPASS N=1 Q=0\nP1 V=1 S=0\nGRAPHICS\nDENSITY 1\nVERTICAL\n"
      "MOVEMENT LF\nVMI 1\nMAX 1\nASSIGNMENT a\n"));
  EXPECT_EQ(linesFrom(text, "PASS", 2), "PASS NPASS=1 Q=0\n   P1 VERT=1 SCAN=0\n");
}

// --- tables

TEST(DecompilerTables, ProportionalWidthsEightToALine) {
  std::string description = "FONT p\nFIRST 65\nLAST 74\nWIDTH 9\nPROPORTIONAL\n";
  // Width is code less 60, so 65 has 5 and 74 has 14. Ten entries fill one line of eight and leave
  // two for the next.
  for (int code = 65; code <= 74; ++code)
    description += std::to_string(code) + "=" + std::to_string(code - 60) + "\n";
  const std::string text = decompiled(imageOf(description + std::string(kMinimal)));
  EXPECT_EQ(linesFrom(text, "   PROPORTIONAL", 3),
            "   PROPORTIONAL\n"
            "      065=005 066=006 067=007 068=008 069=009 070=010 071=011 072=012\n"
            "      073=013 074=014\n");
}

TEST(DecompilerTables, RecodingsOfAFontWithoutWidthsInCodeOrder) {
  const std::string text = decompiled(imageOf(
      "FONT a\nFIRST 60\nLAST 70\nWIDTH 1\nFONT b\nFIRST 65\nLAST 67\nWIDTH 1\nRECODE\n67=60\n"
      "66=a 70 65=b 66\n" +
      std::string(kMinimal)));
  // 65 named its own font: the same as no name at all.
  EXPECT_EQ(linesFrom(text, "   RECODE", 2), "   RECODE\n      065=066 066=a 070 067=060\n");
}

// A recode table in which each code stands for itself is still a table in the driver, so the
// keyword must be written to bring it back. The second line end is the blank line that closes the
// font.
TEST(DecompilerTables, ARecodeTableThatChangesNothingIsTheKeywordAlone) {
  const std::string text =
      decompiled(imageOf("FONT a\nFIRST 60\nLAST 70\nWIDTH 1\nRECODE\n" + std::string(kMinimal)));
  EXPECT_EQ(linesFrom(text, "   RECODE", 2), "   RECODE\n\n");
}

TEST(DecompilerTables, ANewCodeTheOtherFontRefusesIsNamedThereFirstThenChanged) {
  // Without a width table, a second entry without a font name changes the code alone.
  const std::string text = decompiled(
      imageOf("FONT a\nFIRST 60\nLAST 62\nWIDTH 1\nPROPORTIONAL\n60=0 61=4 62=5\nFONT b\nFIRST 65\n"
              "LAST 65\nWIDTH 1\nRECODE\n65=a 61\n65=200\n" +
              std::string(kMinimal)));
  // The driver stores 65 as code 200 of font a, which a RECODE entry cannot name, as a's range is
  // 60 to 62. A code that a accepts is named first: 60 has width 0 there, so 61 is taken. The
  // second entry then changes the code to 200 and leaves the font.
  EXPECT_EQ(linesFrom(text, "   RECODE", 2), "   RECODE\n      065=a 061 065=200\n");
}

struct WidthCase {
  // Becomes the end of the test's name, for which GoogleTest takes only letters and digits; it
  // must also be unique in its suite.
  const char* name;
  const char* font;          // the proportional font, after FONT a
  const char* proportional;  // the lines expected, or "" to check the round trip alone
  // The expected RECODE lines, or "" as for `proportional`.
  const char* recode;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.name;
}

// Fonts that have both widths and recodings, where the order of the entries decides the stored
// widths.
class DecompilerWidths : public testing::TestWithParam<WidthCase> {};

// The widths before RECODE go into PROPORTIONAL, in an order of RECODE entries that carries
// them back to the stored widths.
TEST_P(DecompilerWidths, GiveBackTheStoredWidths) {
  // The font base is number 0, covers all 256 codes and has no width table, so it refuses no new
  // code an entry names in it. The tested font is a, which can be named in its own entries as
  // well.
  const WidthCase& c = GetParam();
  const std::string text = decompiled(imageOf("FONT base\nFIRST 0\nLAST 255\nWIDTH 1\nFONT a\n" +
                                              std::string(c.font) + "\n" + std::string(kMinimal)));
  if (*c.proportional) {
    EXPECT_EQ(linesFrom(text, "   PROPORTIONAL", 2), c.proportional) << text;
  }
  if (*c.recode) {
    EXPECT_EQ(linesFrom(text, "   RECODE", 2), c.recode) << text;
  }
}

// An entry x=y within the font gives y the width x had before RECODE, and a later entry for the
// same y overrides it. In Chain, 65=66 gives 66 the 10 and 66=67 gives 67 the 20, so 10, 10 and 20
// are stored. The 20 before RECODE at 66 is recovered from 67; the old 30 of 67 is gone, and the
// stored 20 stands in its place. In NewCodeOutsideTheRange, 300 is kept as 300 - 256 = 44, and no
// width in the font changes.
INSTANTIATE_TEST_SUITE_P(
    Table, DecompilerWidths,
    testing::Values(
        // 66 takes the old width of 65, 67 that of 66: a chain uses the widths from before.
        WidthCase{"Chain",
                  "FIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL\n65=10 66=20 67=30\n"
                  "RECODE\n65=66 66=67\n",
                  "   PROPORTIONAL\n      065=010 066=020 067=020\n",
                  "   RECODE\n      065=066 066=067\n"},
        // Two carriers into 67, the lower one last: its entry is moved after the other.
        WidthCase{"LowerCarrierLast",
                  "FIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL\n65=10 66=20 "
                  "67=30\nRECODE\n66=67 65=67\n",
                  "", "   RECODE\n      066=067 065=067\n"},
        // 67 keeps its own width although 65 is recoded to it: its entry to itself comes last.
        WidthCase{"OwnWidthLast",
                  "FIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL\n65=10 66=20 67=30\n"
                  "RECODE\n65=67 67=67\n",
                  "", "   RECODE\n      065=067 067=067\n"},
        // 66 goes to another font (width 0 before RECODE) yet keeps the width 65 carried to
        // it by an entry that a later one for 65 overrides.
        WidthCase{"CarriedIntoACodeOfAnotherFont",
                  "FIRST 65\nLAST 67\nWIDTH 1\nPROPORTIONAL\n65=10 67=30\n"
                  "RECODE\n65=66 66=base 7 65=67\n",
                  "   PROPORTIONAL\n      065=010 066=000 067=010\n",
                  "   RECODE\n      065=066 065=067 066=base 007\n"},
        // 67's width before RECODE is needed for 66, while its stored width came from 65.
        WidthCase{"FreedByAnEarlierEntry",
                  "FIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL\n65=10 67=30\n"
                  "RECODE\n65=67 65=68 67=66 66=base 7\n",
                  "", ""},
        // 66 is recoded to 70 but carried 85 to 71 first, and 71, recoded to 69, carried 158
        // to 66 first: each frees the other's width before RECODE.
        WidthCase{"FreedOneForAnother",
                  "FIRST 65\nLAST 71\nWIDTH 1\nPROPORTIONAL\n65=6 66=85 67=40 68=222 71=158\n"
                  "RECODE\n066=071 068=070 067=121 070=base 71 065=245 071=066 066=069 071=069 "
                  "069=base 167 066=070 065=093\n",
                  "", ""},
        // 65 and 67 carry widths into codes recoded into another font, under their own.
        WidthCase{"IntoTwoCodesOfAnotherFont",
                  "FIRST 65\nLAST 68\nWIDTH 1\nPROPORTIONAL\n65=10 66=0 67=30 68=0\n"
                  "RECODE\n65=67 67=65 65=66 67=68 66=base 1 68=base 2 65=80 67=81\n",
                  "", ""},
        // A font reduced from a generated one whose planning once claimed a code twice.
        WidthCase{"ClaimedOnce",
                  "FIRST 72\nLAST 81\nWIDTH 2\nPROPORTIONAL\n076=160 079=190 077=0 078=169 "
                  "074=223 081=0 073=0 080=117 072=44\nRECODE\n072=078 073=base 27 079=080 "
                  "078=073 078=073 077=base 26 072=a 191 079=078 080=077 076=040 077=base 032\n",
                  "", ""},
        WidthCase{"NewCodeOutsideTheRange",
                  "FIRST 65\nLAST 66\nWIDTH 1\nPROPORTIONAL\n65=10 "
                  "66=20\nRECODE\n65=200 66=300\n",
                  "   PROPORTIONAL\n      065=010 066=020\n",
                  "   RECODE\n      065=200 066=044\n"}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// --- refusals

struct RefusalCase {
  // Used as the test's name, so it follows the same rule of letters and digits.
  const char* name;
  std::function<void(DriverImage&)> change;  // applied to the minimal driver
  UnwritableKind kind;
  // A std::string rather than a C string, because one reason contains a NUL, at which a C string
  // would end.
  std::string reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

// Drivers that load or can be built in memory but that no description gives.
class DecompilerRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(DecompilerRefusals, SayWhatCannotBeWritten) {
  const RefusalCase& c = GetParam();
  // A fresh image for each case, so one change cannot leak into the next.
  DriverImage image = imageOf(kMinimal);
  c.change(image);
  const Refusal refusal = refusalOf(image);
  // The reason says which check refused the driver. An accepted driver fails here, with its text
  // in the message.
  EXPECT_EQ(refusal.reason, c.reason);
  EXPECT_EQ(refusal.kind, c.kind);
}

// Appends a plain font; its number is the size of the table before the call. The width is 1 unless
// given, because a WIDTH of 0 is refused for a reason of its own.
void addFont(DriverImage& image, std::string name, int width = 1) {
  FontRecord font;
  font.name = std::move(name);
  font.width = static_cast<std::uint8_t>(width);
  image.fontTable.push_back(font);
}

// A proportional font b of codes 65 to 67 after roman (font 0), recoded as `recode` says.
void addRecodedFont(DriverImage& image, std::vector<std::uint8_t> widths,
                    std::vector<std::pair<std::uint8_t, std::uint8_t>> recode) {
  FontRecord font;
  font.name = "b";
  font.width = 1;
  font.first = 65;
  font.last = 67;
  // An empty vector means no width table at all, which is not the same as a table of no entries.
  // When given, it needs three widths, for 65, 66 and 67.
  if (!widths.empty()) font.widths = widths;
  RecodeTables tables;
  // Each pair is a font number and a new code, and the pairs stand for 65, 66 and 67 in turn. The
  // font added here is number 1 when roman is alone before it, so {1, 66} in second place leaves
  // 66 as it is, while {0, 90} in first place sends 65 to code 90 of roman.
  for (const auto& [target, code] : recode) {
    tables.font.push_back(target);
    tables.code.push_back(code);
  }
  font.recode = tables;
  image.fontTable.push_back(font);
}

// The minimal driver's font has no range, so it can have no tables and takes no recoded code.
// Cases that need either call this first.
void giveRange(FontRecord& font, int first, int last) {
  font.first = static_cast<std::uint8_t>(first);
  font.last = static_cast<std::uint8_t>(last);
}

constexpr auto kOther = UnwritableKind::Other;
constexpr auto kEmpty = UnwritableKind::EmptyName;

// Limits on the whole driver, each tried at one above the largest value allowed, and parts that
// must be present or must agree in number. A sequence that is present but empty is refused in the
// header and in a font, unlike an empty INIT entry, which is written as the bare word.
INSTANTIATE_TEST_SUITE_P(
    Driver, DecompilerRefusals,
    testing::Values(
        RefusalCase{"NoDriver", [](DriverImage& d) { d.header.magic = DRIVER_TRAILER; }, kOther,
                    "it holds no driver"},
        RefusalCase{"NoFont", [](DriverImage& d) { d.fontTable.clear(); }, kOther,
                    "it has no font, and every description needs one"},
        RefusalCase{"TooManyFonts",
                    [](DriverImage& d) {
                      // Fifty fonts beside roman make 51. Their names differ, so that they do not
                      // also break the rule against duplicates.
                      for (int i = 0; i < 50; ++i) addFont(d, std::to_string(i) + "f");
                    },
                    kOther, "it has 51 fonts; a description can define at most 50"},
        RefusalCase{"TooManyInits",
                    [](DriverImage& d) {
                      for (int i = 0; i < 8192; ++i) d.initTable.push_back(std::nullopt);
                    },
                    kOther, "it has 8192 INIT sequences; a description can give at most 8191"},
        RefusalCase{"TooManyLoads", [](DriverImage& d) { d.loadTable.resize(20, "x"); }, kOther,
                    "it has 20 LOAD names; a description can give at most 19"},
        RefusalCase{"NoAssignment",
                    [](DriverImage& d) {
                      // The table and the names are cleared together; clearing one alone would be
                      // refused as a mismatch.
                      d.assignmentTable.clear();
                      d.assignmentNames.clear();
                    },
                    kOther, "it has no assignment, and every description needs one"},
        RefusalCase{"TooManyAssignments",
                    [](DriverImage& d) {
                      // Grown from one assignment to 50, and the names with it, to keep the two in
                      // step.
                      d.assignmentTable.resize(50);
                      d.assignmentNames.resize(50, "a");
                    },
                    kOther, "it has 50 assignments; a description can define at most 49"},
        RefusalCase{"EmptyHeaderSequence", [](DriverImage& d) { d.header.endPage = ""; }, kOther,
                    "its VERTICAL ENDPAGE sequence is present but empty, which no description "
                    "gives"},
        RefusalCase{"EmptyFontSequence", [](DriverImage& d) { d.fontTable[0].offSequence = ""; },
                    kOther,
                    "the OFF sequence of font 'roman' is present but empty, which no description "
                    "gives"},
        RefusalCase{"ScanRecordsWithoutScans", [](DriverImage& d) { d.scanTable.resize(1); },
                    kOther, "its scan records do not match its SCAN count"},
        RefusalCase{"AssignmentNamesApart",
                    [](DriverImage& d) { d.assignmentNames.push_back("x"); }, kOther,
                    "its assignments and their names do not match"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A name must be readable as one word, so a blank, "=", NUL, line end, carriage return or Ctrl-Z
// inside it is refused. "=" or a line end as the whole name is accepted for fonts, LOAD names and
// assignments, as the tests above show, but not as a graphical file name. The lengths 80 and 21
// are one above the limits of 79 and 20.
INSTANTIATE_TEST_SUITE_P(
    Names, DecompilerRefusals,
    testing::Values(
        RefusalCase{"EmptyLoadNameNotLast",
                    [](DriverImage& d) {
                      // The empty name comes first and b follows it, so the end of the text cannot
                      // supply it. As the last entry it would be accepted.
                      d.loadTable = {"", "b"};
                    },
                    kEmpty,
                    "LOAD name 1 is empty; only the last LOAD of a description, at its very end, "
                    "stores an empty name without a NUL byte"},
        RefusalCase{"LoadNameWithABlank", [](DriverImage& d) { d.loadTable = {"a b"}; }, kOther,
                    "LOAD name 1 'a b' holds a blank, which ends a word"},
        RefusalCase{"LoadNameWithEquals",
                    [](DriverImage& d) {
                      // The first name is a good one, which shows that LOAD names are counted from
                      // 1 in messages; fonts are counted from 0.
                      d.loadTable = {"x", "a=b"};
                    },
                    kOther, "LOAD name 2 'a=b' holds an '=', which ends a word"},
        RefusalCase{"LoadNameWithALineEnd", [](DriverImage& d) { d.loadTable = {"a\nb"}; }, kOther,
                    "LOAD name 1 'a\nb' holds a line end"},
        RefusalCase{"LoadNameWithACarriageReturn", [](DriverImage& d) { d.loadTable = {"a\r"}; },
                    kOther, "LOAD name 1 'a\r' holds a carriage return, which the reader drops"},
        RefusalCase{"LoadNameWithCtrlZ", [](DriverImage& d) { d.loadTable = {"\x1A"}; }, kOther,
                    "LOAD name 1 '\x1A' holds a Ctrl-Z, which ends a description"},
        RefusalCase{"LoadNameWithANul", [](DriverImage& d) { d.loadTable = {"a\0b"s}; }, kOther,
                    "LOAD name 1 'a\0b' holds a NUL, which ends a word"s},
        RefusalCase{"LongLoadName", [](DriverImage& d) { d.loadTable = {std::string(80, 'x')}; },
                    kOther,
                    "LOAD name 1 '" + std::string(80, 'x') + "' is longer than 79 characters"},
        RefusalCase{"EmptyFontName", [](DriverImage& d) { d.fontTable[0].name = ""; }, kEmpty,
                    "the name of font 0 '' is empty, which only a NUL byte or the end of a "
                    "description gives"},
        RefusalCase{"FontNameWithABlank", [](DriverImage& d) { d.fontTable[0].name = "a b"; },
                    kOther, "the name of font 0 'a b' holds a blank, which ends a word"},
        RefusalCase{"DuplicatedFontName", [](DriverImage& d) { addFont(d, "roman"); }, kOther,
                    "fonts 0 and 1 are both named 'roman'; a description defines a name once"},
        RefusalCase{"GraphicalFileNameNotALetter",
                    [](DriverImage& d) { d.fontTable[0].fileName = "9X"; }, kOther,
                    "the file name '9X' of graphical font 'roman' does not begin with a letter"},
        RefusalCase{"GraphicalFileNameWithABlank",
                    [](DriverImage& d) { d.fontTable[0].fileName = "A B"; }, kOther,
                    "the file name 'A B' of font 'roman' holds a blank, which ends a word"},
        RefusalCase{"GraphicalFileNameEquals",
                    [](DriverImage& d) { d.fontTable[0].fileName = "="; }, kOther,
                    "the file name '=' of graphical font 'roman' does not begin with a letter"},
        RefusalCase{"EmptyFontLoadName", [](DriverImage& d) { d.fontTable[0].loadName = ""; },
                    kEmpty,
                    "the LOAD name of font 'roman' is empty, which only a NUL byte or the end of "
                    "a description gives"},
        RefusalCase{"EmptyAssignmentName", [](DriverImage& d) { d.assignmentNames[0] = ""; },
                    kEmpty,
                    "the name of assignment 1 '' is empty, which only a NUL byte or the end of "
                    "a description gives"},
        RefusalCase{
            "LongAssignmentName",
            [](DriverImage& d) { d.assignmentNames[0] = std::string(21, 'a'); }, kOther,
            "the name of assignment 1 '" + std::string(21, 'a') + "' is longer than 20 characters"},
        RefusalCase{"AssignmentNameWithABlank",
                    [](DriverImage& d) { d.assignmentNames[0] = "a b"; }, kOther,
                    "the name of assignment 1 'a b' holds a blank, which ends a word"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Parts of a font record that no description can set, or not together. A file name makes a font
// graphical, and a graphical font may have no ON, OFF or LOAD. A width table of no entries still
// counts as a table, and is refused because the range is undefined.
INSTANTIATE_TEST_SUITE_P(
    Fonts, DecompilerRefusals,
    testing::Values(
        RefusalCase{"Translation", [](DriverImage& d) { d.fontTable[0].translation = true; },
                    kOther,
                    "font 'roman' has a TRANSLATION table, which no description can define"},
        RefusalCase{"Reserved", [](DriverImage& d) { d.fontTable[0].reserved = 1; }, kOther,
                    "the record of font 'roman' has reserved bytes set"},
        RefusalCase{"WidthZero", [](DriverImage& d) { d.fontTable[0].width = 0; }, kOther,
                    "font 'roman' has WIDTH 0, and a font's WIDTH is never 0"},
        RefusalCase{"GraphicalOn",
                    [](DriverImage& d) {
                      d.fontTable[0].fileName = "A";
                      d.fontTable[0].onSequence = "x";
                    },
                    kOther,
                    "graphical font 'roman' has an ON sequence, which a graphical font cannot "
                    "use"},
        RefusalCase{"GraphicalOff",
                    [](DriverImage& d) {
                      d.fontTable[0].fileName = "A";
                      d.fontTable[0].offSequence = "x";
                    },
                    kOther,
                    "graphical font 'roman' has an OFF sequence, which a graphical font cannot "
                    "use"},
        RefusalCase{"GraphicalLoad",
                    [](DriverImage& d) {
                      d.fontTable[0].fileName = "A";
                      d.fontTable[0].loadName = "x";
                    },
                    kOther,
                    "graphical font 'roman' has a LOAD name, which a graphical font cannot use"},
        RefusalCase{"TablesWithoutRange",
                    [](DriverImage& d) { d.fontTable[0].widths = std::vector<std::uint8_t>{}; },
                    kOther, "font 'roman' has tables but FIRST 255 above LAST 0"},
        RefusalCase{"TableOfTheWrongSize",
                    [](DriverImage& d) {
                      // The range 1 to 2 covers two codes, and the table below has one width.
                      giveRange(d.fontTable[0], 1, 2);
                      d.fontTable[0].widths = std::vector<std::uint8_t>{1};
                    },
                    kOther, "font 'roman' has tables that do not cover FIRST to LAST"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Recodings that no RECODE entry can state. An entry names its target font and a code that font
// accepts, or a code alone, and entries within a proportional font also move widths. Each case
// sets up font b, mostly after changing roman, so that one of these steps has no way out.
INSTANTIATE_TEST_SUITE_P(
    Recodings, DecompilerRefusals,
    testing::Values(
        RefusalCase{"TargetNotInTheDriver",
                    [](DriverImage& d) {
                      // The driver holds fonts 0 and 1, so number 7 points nowhere.
                      addRecodedFont(d, {}, {{7, 65}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': RECODE entry 65 names font number 7, which the driver does "
                    "not hold"},
        RefusalCase{"TargetDefinedLater",
                    [](DriverImage& d) {
                      // Added after b, c becomes number 2. An entry is read while b is being
                      // defined, when c does not exist yet.
                      addRecodedFont(d, {}, {{2, 65}, {1, 66}, {1, 67}});
                      addFont(d, "c");
                    },
                    kOther,
                    "font 'b': RECODE entry 65 goes to font 'c', which is defined after it; a "
                    "RECODE entry can name only a font defined before"},
        RefusalCase{"TargetNameBeginsWithADigit",
                    [](DriverImage& d) {
                      // The name is good enough for a font of its own; it fails only inside an
                      // entry, where a leading digit starts a code.
                      d.fontTable[0].name = "9pin";
                      addRecodedFont(d, {}, {{0, 65}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': RECODE entry 65 goes to font '9pin', whose name cannot stand in a "
                    "RECODE entry (it begins with a digit, so it would be read as the new code)"},
        RefusalCase{"TargetNamedByTheLineEnd",
                    [](DriverImage& d) {
                      d.fontTable[0].name = "\n";
                      addRecodedFont(d, {}, {{0, 65}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': RECODE entry 65 goes to font '\n', whose name cannot stand in a "
                    "RECODE entry (it is a line end)"},
        RefusalCase{"NoCodeToNameFirst",
                    [](DriverImage& d) {
                      // Font b has no widths, so naming an accepted code first and then changing
                      // it would be possible, but roman has no range and accepts none.
                      addRecodedFont(d, {}, {{0, 65}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': code 65 is recoded into font 'roman' as code 65, which font "
                    "'roman' refuses (font 'roman' has no FIRST and LAST), and font 'roman' "
                    "takes no code a RECODE entry could name first"},
        RefusalCase{"ProportionalIntoARefusedCode",
                    [](DriverImage& d) {
                      // Roman takes 65 to 70 and could be named with one of those first. But b has
                      // a width table, and then a second entry for 65 would not change the code
                      // alone, so this way is closed.
                      giveRange(d.fontTable[0], 65, 70);
                      addRecodedFont(d, {0, 1, 1}, {{0, 90}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': code 65 is recoded into font 'roman' as code 90, which font "
                    "'roman' refuses (it lies outside FIRST 65 to LAST 70 of font 'roman')"},
        RefusalCase{"IntoACodeOfWidthZero",
                    [](DriverImage& d) {
                      // Code 65 lies inside roman's range, so the width of 0 is what makes roman
                      // refuse it.
                      giveRange(d.fontTable[0], 65, 65);
                      d.fontTable[0].widths = std::vector<std::uint8_t>{0};
                      addRecodedFont(d, {0, 1, 1}, {{0, 65}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': code 65 is recoded into font 'roman' as code 65, which font "
                    "'roman' refuses (it has width 0 in font 'roman')"},
        RefusalCase{"CarrierOfWidthZero",
                    [](DriverImage& d) {
                      // Font 1 is b itself, so 65 is recoded within the font, which a code of
                      // width 0 cannot be. No entry leads to 65, so nothing could have changed its
                      // width afterwards.
                      addRecodedFont(d, {0, 1, 1}, {{1, 200}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': code 65 is recoded within the font to 200, so its width before "
                    "RECODE cannot be 0, yet its stored width is 0 and no recoding carries a "
                    "width to it"},
        RefusalCase{"CarriedWidthZero",
                    [](DriverImage& d) {
                      // The entry 65=66 gives 66 the width of 65, which is 5, so a stored 0
                      // contradicts it.
                      addRecodedFont(d, {5, 0, 1}, {{1, 66}, {1, 66}, {1, 67}});
                    },
                    kOther,
                    "font 'b': code 66 takes the width of code 65 by a recoding within the font, "
                    "which is never 0, yet its stored width is 0"},
        RefusalCase{"NoCodeCarriesTheWidth",
                    [](DriverImage& d) {
                      // Roman gets the full range so that code 1 is accepted there and the width
                      // becomes the only obstacle. The other two codes of b have the widths 5 and
                      // 6, and neither can bring 20 to 66.
                      giveRange(d.fontTable[0], 0, 255);
                      addRecodedFont(d, {5, 20, 6}, {{1, 66}, {0, 1}, {1, 67}});
                    },
                    UnwritableKind::RecodeWidths,
                    "font 'b': code 66 is recoded into another font, so its width before RECODE "
                    "is 0, yet its stored width is 20, and no order of recodings within the font "
                    "was found that carries a width of 20 to it"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Scans, passes, graphics and movement. SCAN and PASS parameters end at 254, so 255 is the first
// value refused. Counts in the header must agree with the tables, and QUALITY, WHEN and ADDSCAN
// must be the default or lie within Q or the scan count.
INSTANTIATE_TEST_SUITE_P(
    Device, DecompilerRefusals,
    testing::Values(
        RefusalCase{"ScanParameter",
                    [](DriverImage& d) { d.header.scanParam(ScanParam::Height) = 255; }, kOther,
                    "the SCAN parameter HEIGHT is 255, above the largest parameter value 254"},
        RefusalCase{"ScanRecord",
                    [](DriverImage& d) {
                      // GRAPHICS ON and MAX are set as well, since scans need both, so that the
                      // ROW of 255 is the only thing left to refuse.
                      d.header.scanParam(ScanParam::Count) = 1;
                      d.scanTable = {ScanRecord{255, 0, 0, 0}};
                      d.header.graphicsOn = "x";
                      d.header.graphicsMax = 1;
                    },
                    kOther, "scan 1's ROW is 255, above the largest parameter value 254"},
        RefusalCase{"ScanRecordsApart",
                    [](DriverImage& d) { d.header.scanParam(ScanParam::Count) = 1; }, kOther,
                    "its scan records do not match its SCAN count"},
        RefusalCase{"NoPasses",
                    [](DriverImage& d) {
                      // Count and table go together, or the mismatch would be reported instead.
                      d.header.passCount = 0;
                      d.passTable.clear();
                    },
                    kOther, "it has no passes, and every description needs one"},
        RefusalCase{"PassRecordsApart", [](DriverImage& d) { d.header.passCount = 2; }, kOther,
                    "its pass records do not match its NPASS"},
        RefusalCase{"Npass255",
                    [](DriverImage& d) {
                      // The table is filled with 255 copies of the first pass to match the count,
                      // which leaves NPASS itself to be refused.
                      d.header.passCount = 255;
                      d.passTable.resize(255, d.passTable[0]);
                    },
                    kOther, "NPASS is 255, above the largest parameter value 254"},
        RefusalCase{"Q255", [](DriverImage& d) { d.header.qualityLevels = 255; }, kOther,
                    "the PASS value Q is 255, above the largest parameter value 254"},
        RefusalCase{"Vert255", [](DriverImage& d) { d.passTable[0].vert = 255; }, kOther,
                    "pass 1's VERT is 255, above the largest parameter value 254"},
        RefusalCase{"PassScan", [](DriverImage& d) { d.passTable[0].scan = 2; }, kOther,
                    "pass 1 uses scan 2, but the driver declares 0 scans"},
        RefusalCase{"QualityZero", [](DriverImage& d) { d.passTable[0].quality = 0; }, kOther,
                    "pass 1 has QUALITY 0; a pass's QUALITY is 1 when not given, or 1 to Q, "
                    "which is 1"},
        RefusalCase{"WhenAboveQ", [](DriverImage& d) { d.passTable[0].when = 2; }, kOther,
                    "pass 1 has WHEN 2; a pass's WHEN is 1 when not given, or 1 to Q, which is 1"},
        RefusalCase{"AddscanWithoutScans", [](DriverImage& d) { d.passTable[0].addScan = 1; },
                    kOther,
                    "pass 1 has ADDSCAN 1; a pass's ADDSCAN is 0 when not given, or 1 to the "
                    "scan count, which is 0"},
        RefusalCase{"DensityZero", [](DriverImage& d) { d.header.graphicsDensity = 0; }, kOther,
                    "its GRAPHICS DENSITY is 0, and every description needs one other than 0"},
        RefusalCase{"ScansWithoutGraphicsOn",
                    [](DriverImage& d) {
                      // One valid scan record without a GRAPHICS ON sequence. The next case adds
                      // the sequence and so gets as far as the missing MAX.
                      d.header.scanParam(ScanParam::Count) = 1;
                      d.scanTable.resize(1);
                    },
                    kOther, "it declares scans but has no GRAPHICS ON sequence, which scans need"},
        RefusalCase{"ScansWithoutGraphicsMax",
                    [](DriverImage& d) {
                      d.header.scanParam(ScanParam::Count) = 1;
                      d.scanTable.resize(1);
                      d.header.graphicsOn = "x";
                    },
                    kOther,
                    "it declares scans but its GRAPHICS MAX is 0, and scans need one other than "
                    "0"},
        RefusalCase{"HorizontalWithoutMovement", [](DriverImage& d) { d.header.hmi = 12; }, kOther,
                    "HORIZONTAL has HMI but no MOVEMENT or MAX; a HORIZONTAL block needs them "
                    "all, and a driver without one has none of them"},
        RefusalCase{"HorizontalWithoutMax",
                    [](DriverImage& d) {
                      // MOVEMENT and HMI without MAX. The three belong together, and the message
                      // lists those present and those absent.
                      d.header.horizontalMovement = "x";
                      d.header.hmi = 12;
                    },
                    kOther,
                    "HORIZONTAL has MOVEMENT and HMI but no MAX; a HORIZONTAL block needs them "
                    "all, and a driver without one has none of them"},
        RefusalCase{"VerticalWithoutVmi", [](DriverImage& d) { d.header.vmi = 0; }, kOther,
                    "VERTICAL has MOVEMENT and MAX but no VMI; every description needs a "
                    "VERTICAL block with all of them"},
        RefusalCase{"NoVertical",
                    [](DriverImage& d) {
                      // All three parts are removed. HORIZONTAL may lack all of them, but VERTICAL
                      // may not.
                      d.header.verticalMovement.reset();
                      d.header.vmi = 0;
                      d.header.verticalMax = 0;
                    },
                    kOther,
                    "VERTICAL has no MOVEMENT, VMI or MAX; every description needs a VERTICAL "
                    "block with all of them"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The minimal driver holds font 0 alone, so the numbers 5 and 9 refer to nothing. The INIT, LOAD
// and TERM parts of an assignment exist in the record but have no word in a description.
INSTANTIATE_TEST_SUITE_P(
    Assignments, DecompilerRefusals,
    testing::Values(
        RefusalCase{"NoInitialFont", [](DriverImage& d) { d.header.initialFont = kNoInitialFont; },
                    kOther, "it names no initial font, and every description does"},
        RefusalCase{"InitialFontNotInTheDriver", [](DriverImage& d) { d.header.initialFont = 5; },
                    kOther, "its initial font names font number 5, which the driver does not hold"},
        RefusalCase{"SlotFontNotInTheDriver",
                    [](DriverImage& d) { d.assignmentTable[0].fonts[3] = 9; }, kOther,
                    "assignment 'standard' names font number 9, which the driver does not hold"},
        RefusalCase{"AssignmentParts", [](DriverImage& d) { d.assignmentTable[0].term = true; },
                    kOther,
                    "assignment 'standard' has INIT, LOAD or TERM parts, which no description "
                    "can define"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// --- the written form of the file

std::string minimalDriver() {
  // The tests below patch these bytes at fixed offsets. Any change to kMinimal that adds or
  // removes a part shifts the later ones and calls for new numbers.
  return translateBytes(kMinimal);
}

// Returns the reason, or an empty string when the file has the form a translation writes. The file
// loads without trouble in each test below; what is checked is whether it holds something a
// translation of the text would not reproduce.
std::string formRefusal(const DriverImage& image, const std::string& file) {
  try {
    checkWrittenForm(image, file, "t.drv");
  } catch (const UnwritableDriver& refusal) {
    EXPECT_EQ(refusal.kind(), UnwritableKind::FileForm);
    return refusal.text().substr(kRefusal.size());
  }
  return "";
}

TEST(DecompilerWrittenForm, SlotMarksCountOnlyAsZeroOrNonZero) {
  std::string file = minimalDriver();
  file.replace(38, 4, "\x78\x56\x34\x12");  // VERTICAL MOVEMENT: any non-zero mark
  DriverImage image;
  // The loader takes the odd mark as present, and checkWrittenForm must not object to its value: a
  // translation would write 1, but the meaning is the same.
  loadDriverBytes(image, file);
  EXPECT_EQ(formRefusal(image, file), "");
}

TEST(DecompilerWrittenForm, ARecordMarkWithoutItsItem) {
  std::string file = minimalDriver();
  // 77 bytes of header, 5 for the single pass record and 12 into the font record make offset 94,
  // the number the message gives.
  file[77 + 5 + 12] = 1;  // the font record's ON mark; its body holds no ON sequence
  DriverImage image;
  loadDriverBytes(image, file);
  EXPECT_EQ(formRefusal(image, file),
            "the mark of the ON sequence in the record of font 'roman' at offset 94 says present, "
            "but the file holds none");
}

TEST(DecompilerWrittenForm, AHeaderMarkWithoutItsSequence) {
  std::string file = minimalDriver();
  // The magic takes two bytes and the four counts two each, so the first sequence mark stands at
  // offset 10.
  file[10] = 1;  // PRINT ON
  DriverImage image;
  loadDriverBytes(image, file);
  EXPECT_EQ(formRefusal(image, file),
            "the mark of the PRINT ON sequence in the header at offset 10 says present, but the "
            "file holds none");
}

TEST(DecompilerWrittenForm, AStringWithBytesAfterItsZero) {
  std::string file = minimalDriver();
  const std::size_t name = file.find("\x06\x00roman"s);
  // The stored length goes from 6 to 8 and covers "roman", its zero and the two extra bytes, so
  // the string is still well formed. The name read from it is roman, and xy would be lost in a
  // description. The s suffix is needed because the literal holds NULs.
  file.replace(name, 8, "\x08\x00roman\0xy"s);
  DriverImage image;
  loadDriverBytes(image, file);
  EXPECT_EQ(formRefusal(image, file),
            "the name of font 'roman' at offset 126 is stored with bytes after its terminating "
            "zero");
}

TEST(DecompilerWrittenForm, BytesAfterTheTrailer) {
  // The loader stops at the trailer, so only the comparison with the file can notice what follows.
  const std::string file = minimalDriver() + "abc";
  DriverImage image;
  loadDriverBytes(image, file);
  EXPECT_EQ(formRefusal(image, file), "3 bytes follow the trailer");
}

TEST(DecompilerWrittenForm, AnImageThatIsNotTheFile) {
  const std::string file = minimalDriver();
  DriverImage image;
  loadDriverBytes(image, file);
  // Changing the image after loading gives a difference that fits none of the special messages, so
  // the general one is expected, with the offset of the first differing byte: VMI is stored at 50.
  image.header.vmi = 7;
  EXPECT_EQ(formRefusal(image, file),
            "at offset 50, in the header, the file differs from what a translation writes");
}

// --- an edit

TEST(DecompilerEdit, AnEditedDescriptionChangesOnlyWhatWasEdited) {
  // Opened as binary so that the line ends reach the translator as they are stored.
  std::ifstream in(std::filesystem::path(PRN_SOURCE_DIR) / "examples" / "dotmatrix.txt",
                   std::ios::binary);
  std::ostringstream example;
  example << in.rdbuf();
  const std::string driver = translateBytes(example.str());
  DriverImage image;
  loadDriverBytes(image, driver);
  std::string text = decompileDriver(image, "dotmatrix.drv");
  const std::size_t vmi = text.find("   VMI 216\n");
  // An ASSERT and not an EXPECT: the replacement below would throw if the line were not there.
  ASSERT_NE(vmi, std::string::npos) << text;
  // The old and new lines both have 11 characters.
  text.replace(vmi, 11, "   VMI 180\n");
  std::string expected = driver;
  expected[50] = static_cast<char>(180);  // vmi, 16 bits at offset 50: B4 00
  // The high byte is 0 for 216 and for 180 alike, so the edit changes one byte of the driver. The
  // comparison of the whole files then shows that nothing else was lost or moved on the way
  // through the text.
  expected[51] = 0;
  EXPECT_EQ(hexOf(translateBytes(text)), hexOf(expected));
}

}  // namespace
}  // namespace prn
