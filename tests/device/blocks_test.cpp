/*
 * Checks how the GRAPHICS, HORIZONTAL, VERTICAL and UNDERLINE blocks of a description are read.
 * The first tests read whole descriptions and look at the driver bytes or the header fields that
 * result, covering replaced lines, truncated numbers and where a block ends. The table-driven
 * tests then give one short description each and compare the diagnostic, with an empty one meaning
 * that it was accepted. Many of those cases hold more than one mistake, so they also fix the order
 * in which the checks run.
 */
#include "device/blocks.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

using test::DescriptionRun;
using test::hexBytes;
using test::readFailure;

// Sets every keyword of the four blocks except ENDPAGE, so the bytes also show how an absent
// sequence looks among present ones.
TEST(Blocks, EveryKeywordReachesTheDriverFile) {
  DescriptionRun run(
      "GRAPHICS words here are ignored\n"
      "   ON ESC *\n"
      "   OFF 27 64\n"
      "   DENSITY 120\n"
      "   MAX 2400 dots\n"
      "HORIZONTAL\n"
      "   MOVEMENT ESC %d\n"
      "   HMI 10\n"
      "   MAX 1360\n"
      "VERTICAL\n"
      "   MOVEMENT ESC J %2d\n"
      "   STARTPAGE FF\n"
      "   VMI 216\n"
      "   MAX 40000\n"
      "UNDERLINE\n"
      "   ON ESC - 1\n"
      "   OFF ESC - 0\n"
      "   PASS 2\n"
      "   BIT 300\n");
  // An empty result means no diagnostic. ASSERT stops the test here, since the bytes of a failed
  // read would say nothing.
  ASSERT_EQ(run.readAll(), "");
  // Numbers are stored low byte first: MAX 2400 is 0960 hex and appears as 60 09. Each sequence
  // has a four-byte presence flag in the header, and its bytes follow later behind a two-byte
  // length, so an absent one still takes up 00 00 there.
  EXPECT_EQ(run.driver(), hexBytes(R"(
    3C 08                     # magic
    00 00 00 00 00 00 00 00   # font, init, load and assignment counts
    00 00 00 00 00 00 00 00   # printOn, printOff absent
    01 00 00 00 01 00 00 00   # graphicsOn, graphicsOff present
    78 00 60 09               # DENSITY 120, MAX 2400
    01 00 00 00               # horizontalMovement
    0A 00 50 05               # HMI 10, MAX 1360
    01 00 00 00 01 00 00 00   # verticalMovement, startPage
    00 00 00 00               # endPage absent
    D8 00 40 9C               # VMI 216, MAX 40000 kept as the 16-bit value 0x9C40
    01 00 00 00 01 00 00 00   # underlineOn, underlineOff
    02 2C                     # PASS 2, BIT 300 keeps its low eight bits: 44
    00 00 00 00 00 00 00 00 00 00   # no SCAN
    00 00                     # no PASS
    FF                        # no initial font
    00 00 00 00               # printOn, printOff
    02 00 1B 2A               # graphicsOn: ESC *
    02 00 1B 40               # graphicsOff: 27 64
    04 00 1B FF FF 64         # horizontalMovement: ESC %d
    05 00 1B 4A FF 02 64      # verticalMovement: ESC J %2d
    01 00 0C                  # startPage: FF
    00 00                     # endPage
    03 00 1B 2D 31            # underlineOn: ESC - 1 (the 1 is a character)
    03 00 1B 2D 30            # underlineOff: ESC - 0
    3D 08                     # trailer
  )"));
  // The header field is signed: 40000 - 65536 is -25536, with the same sixteen bits as in the
  // file.
  EXPECT_EQ(run.t.image.header.verticalMax, -25536);
}

// Replacement works for an empty value too: the bare ON at the end removes the sequence that ON 1
// had set, rather than leaving it in place.
TEST(Blocks, ALaterKeywordLineReplacesAnEarlierOne) {
  DescriptionRun run("GRAPHICS\n DENSITY 5\n ON 1\n DENSITY 7\n ON\n");
  ASSERT_EQ(run.readAll(), "");
  EXPECT_EQ(run.t.image.header.graphicsDensity, 7);
  EXPECT_FALSE(run.t.image.header.graphicsOn.has_value());
}

// 12x is read as 12. For byte fields only the value modulo 256 remains: 256 becomes 0, and 511
// becomes 255. UNDERLINE follows without a blank line, so a new block command is enough to end
// GRAPHICS.
TEST(Blocks, NumbersKeepTheirLeadingDigitsAndByteFieldsTheirLowBits) {
  DescriptionRun run("GRAPHICS\n DENSITY 12x\nUNDERLINE\n PASS 256\n BIT 511 more\n");
  ASSERT_EQ(run.readAll(), "");
  EXPECT_EQ(run.t.image.header.graphicsDensity, 12);
  EXPECT_EQ(run.t.image.header.underlinePass, 0);
  EXPECT_EQ(run.t.image.header.underlineBit, 255);
}

// PASS is both an UNDERLINE keyword and a command of its own, and the place decides. The test
// looks at both header fields each time, so a value landing in the wrong one shows up.
TEST(Blocks, PassInsideAnUnderlineBlockIsItsKeyword) {
  DescriptionRun inside("UNDERLINE\nPASS 3\n");
  ASSERT_EQ(inside.readAll(), "");
  EXPECT_EQ(inside.t.image.header.underlinePass, 3);
  EXPECT_EQ(inside.t.image.header.passCount, 0);

  // After a blank line the block is over and PASS is a command again.
  DescriptionRun after("UNDERLINE\n\nPASS N=1 Q=1\nP1 V=1 S=0\n");
  ASSERT_EQ(after.readAll(), "");
  EXPECT_EQ(after.t.image.header.underlinePass, 0);
  EXPECT_EQ(after.t.image.header.passCount, 1);
}

struct BlockCase {
  std::string_view description;
  std::string_view diagnostic;  // "" when the description is read without error
};

class BlockMessages : public testing::TestWithParam<BlockCase> {};

// Accepted and refused descriptions share this one check, because readFailure() gives an empty
// text when nothing went wrong.
TEST_P(BlockMessages, StopWithTheirMessage) {
  EXPECT_EQ(readFailure(GetParam().description), GetParam().diagnostic);
}

// DENSITY is the one required line, and a 0 counts as not given. Keywords are matched in capitals
// only, and words on the command's own line are skipped, so GRAPHICS DENSITY 5 sets nothing. Signs
// are refused as well: a number has to begin with a digit.
INSTANTIATE_TEST_SUITE_P(
    Graphics, BlockMessages,
    testing::Values(
        BlockCase{"GRAPHICS\n DENSITY 1\nGRAPHICS\n DENSITY 1\n",
                  "BAD DRIVER in GRAPHICS command: GRAPHICS duplicated"},
        // An empty block fails its own end check before a second one is seen.
        BlockCase{"GRAPHICS\nGRAPHICS\n", "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY 1\n MAX =5\n",
                  "BAD DRIVER in GRAPHICS command: Bad value for MAX"},
        BlockCase{"GRAPHICS\n DENSITY\n", "BAD DRIVER in GRAPHICS command: Bad value for DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY", "BAD DRIVER in GRAPHICS command: Bad value for DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY -5\n",
                  "BAD DRIVER in GRAPHICS command: Bad value for DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY +5\n",
                  "BAD DRIVER in GRAPHICS command: Bad value for DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY 0\n", "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        BlockCase{"GRAPHICS DENSITY 5\n", "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        BlockCase{"GRAPHICS\n density 5\n", "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        // A blank or comment line ends the block; the keyword lines after it are commands.
        BlockCase{"GRAPHICS\n\n DENSITY 5\n",
                  "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY 5\n\n MAX 5\n", "BAD DRIVER in MAX command: Unknown command"},
        BlockCase{"GRAPHICS\n DENSITY 5\n; c\n MAX 5\n",
                  "BAD DRIVER in MAX command: Unknown command"},
        // The end checks run before the command that ended the block is dispatched.
        BlockCase{"GRAPHICS\n MAX 5\nPASS N=1 Q=1\n",
                  "BAD DRIVER in GRAPHICS command: No GRAPHICS DENSITY"},
        BlockCase{"GRAPHICS\n DENSITY 5\n ON ESC XY\n",
                  "BAD DRIVER in GRAPHICS command: Bad ASCII code mnemonics 'XY '"},
        BlockCase{"GRAPHICS\n DENSITY 5\n", ""}));

// The end checks go MOVEMENT, HMI, MAX: with only MOVEMENT given, HMI is the one reported. A bad
// value stops the reading at its own line, before those checks, so HMI x is named although MAX is
// missing too. The duplicate is noticed at the second command itself, whose empty block is not
// examined.
INSTANTIATE_TEST_SUITE_P(
    Horizontal, BlockMessages,
    testing::Values(BlockCase{"HORIZONTAL\n MOVEMENT 1\n HMI 1\n MAX 1\nHORIZONTAL\n",
                              "BAD DRIVER in HORIZONTAL command: HORIZONTAL duplicated"},
                    BlockCase{"HORIZONTAL\nHORIZONTAL\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL MOVEMENT"},
                    BlockCase{"HORIZONTAL\n HMI 1\n MAX 1\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL MOVEMENT"},
                    BlockCase{"HORIZONTAL\n MOVEMENT\n HMI 1\n MAX 1\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL MOVEMENT"},
                    BlockCase{"HORIZONTAL MOVEMENT 1\n HMI 1\n MAX 1\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL MOVEMENT"},
                    BlockCase{"HORIZONTAL\n MOVEMENT 1\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL HMI"},
                    BlockCase{"HORIZONTAL\n MOVEMENT 1\n HMI 1\n",
                              "BAD DRIVER in HORIZONTAL command: No HORIZONTAL MAX"},
                    BlockCase{"HORIZONTAL\n MOVEMENT 1\n HMI x\n",
                              "BAD DRIVER in HORIZONTAL command: Bad value for HMI"},
                    BlockCase{"HORIZONTAL\n MOVEMENT 1\n MAX\n",
                              "BAD DRIVER in HORIZONTAL command: Bad value for MAX"},
                    BlockCase{"HORIZONTAL\n MOVEMENT 1\n HMI 1\n MAX 1\n", ""}));

// The same order of checks with VMI in place of HMI. STARTPAGE and ENDPAGE are optional: they do
// not make up for a missing MOVEMENT, and the accepted case at the end does without them.
INSTANTIATE_TEST_SUITE_P(
    Vertical, BlockMessages,
    testing::Values(BlockCase{"VERTICAL\n MOVEMENT 1\n VMI 1\n MAX 1\nVERTICAL\n",
                              "BAD DRIVER in VERTICAL command: VERTICAL duplicated"},
                    BlockCase{"VERTICAL\nVERTICAL\n",
                              "BAD DRIVER in VERTICAL command: No VERTICAL MOVEMENT"},
                    BlockCase{"VERTICAL\n STARTPAGE 1\n ENDPAGE 1\n VMI 1\n MAX 1\n",
                              "BAD DRIVER in VERTICAL command: No VERTICAL MOVEMENT"},
                    BlockCase{"VERTICAL\n MOVEMENT 1\n MAX 1\n",
                              "BAD DRIVER in VERTICAL command: No VERTICAL VMI"},
                    BlockCase{"VERTICAL\n MOVEMENT 1\n VMI 1\n MAX 0\n",
                              "BAD DRIVER in VERTICAL command: No VERTICAL MAX"},
                    BlockCase{"VERTICAL\n MOVEMENT 1\n VMI =1\n",
                              "BAD DRIVER in VERTICAL command: Bad value for VMI"},
                    BlockCase{"VERTICAL\n MOVEMENT 1\n VMI 1\n MAX x\n",
                              "BAD DRIVER in VERTICAL command: Bad value for MAX"},
                    BlockCase{"VERTICAL\n MOVEMENT 1\n VMI 1\n MAX 1\n", ""}));

// With no required line, an empty first block passes its end and the second one is reported as a
// duplicate, where the other three blocks would complain about the first. PASS N=1 directly below
// UNDERLINE is taken as the block's keyword, and N is not a number.
INSTANTIATE_TEST_SUITE_P(
    Underline, BlockMessages,
    testing::Values(
        BlockCase{"UNDERLINE\nUNDERLINE\n",
                  "BAD DRIVER in UNDERLINE command: UNDERLINE duplicated"},
        BlockCase{"UNDERLINE\n PASS\n", "BAD DRIVER in UNDERLINE command: Bad value for PASS"},
        BlockCase{"UNDERLINE\nPASS N=1 Q=1\n",
                  "BAD DRIVER in UNDERLINE command: Bad value for PASS"},
        BlockCase{"UNDERLINE\n BIT =1\n", "BAD DRIVER in UNDERLINE command: Bad value for BIT"},
        // UNDERLINE requires nothing, and 0 is a value like any other.
        BlockCase{"UNDERLINE\n", ""}, BlockCase{"UNDERLINE\n PASS 0\n BIT 0\n", ""}));

}  // namespace
}  // namespace prn
