/*
 * Checks how the INIT, LOAD, PRINT and INITIAL commands and the dispatcher between them turn a
 * description into a driver image or stop with a diagnostic. Accepted texts go through readImage
 * and are judged by the tables and header they fill. Refused ones go through readFailure, whose
 * result is the diagnostic's text, or empty when nothing failed.
 */
#include "front/global_commands.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

using test::readFailure;
using test::readImage;

std::string repeatLines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(Init, StoresSequencesInOrderWithNullEntries) {
  DriverImage image = readImage("INIT ESC E\nINIT\nINIT = 1\n");
  const auto& table = image.initTable;
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0],
            "\x1B"
            "E");
  EXPECT_FALSE(table[1].has_value());
  // A one-character token stands for itself, so this is the digit '1' (byte 0x31), not the byte 1.
  EXPECT_EQ(table[2], "=1");
}

TEST(Init, Accepts8191AndRefusesThe8192nd) {
  EXPECT_TRUE(readFailure(repeatLines("INIT A", 8191)).empty());
  // The last line's lower-case esc is an error too; the expected message shows that the count is
  // checked before the sequence is read.
  EXPECT_EQ(readFailure(repeatLines("INIT A", 8191) + "INIT esc\n"),
            "BAD DRIVER in INIT command: Too many INIT's");
}

TEST(Load, NamesAndTheirTraps) {
  DriverImage image =
      readImage("LOAD abcde\nLOAD\nLOAD x ;comment\nLOAD " + std::string(90, 'n') + "\nLOAD");
  const auto& table = image.loadTable;
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], "abcde");
  EXPECT_EQ(table[1], "\n");  // the line's end taken as the name
  EXPECT_EQ(table[2], "x");
  EXPECT_EQ(table[3], std::string(79, 'n'));
  EXPECT_EQ(table[4], "");  // the end of the input taken as the name
}

TEST(Load, WordAfterNameIsDispatchedAsACommand) {
  // Nothing skips the rest of a LOAD line, which is also why ";comment" in the test above passes
  // as a comment.
  EXPECT_EQ(readFailure("LOAD a b\n"), "BAD DRIVER in b command: Unknown command");
}

TEST(Load, Accepts19AndRefusesThe20th) {
  // The same name 19 times over is accepted: entries are counted, not compared.
  EXPECT_TRUE(readFailure(repeatLines("LOAD f", 19)).empty());
  EXPECT_EQ(readFailure(repeatLines("LOAD f", 20)), "BAD DRIVER in LOAD command: Too many LOAD's");
}

TEST(Print, BlockLinesInEitherOrder) {
  // The words after PRINT on its own line are skipped; INIT ends the block and is still carried
  // out.
  DriverImage image = readImage("PRINT ON ignored\n  OFF BS x\nON ESC E\nINIT A\n");
  EXPECT_EQ(image.header.printOn,
            "\x1B"
            "E");
  EXPECT_EQ(image.header.printOff, "\x08x");
  EXPECT_EQ(image.initTable.size(), 1u);
}

TEST(Print, EmptyOnLineLeavesRoomForASecond) {
  // An ON line without codes stores nothing, and only a stored sequence makes a second ON a
  // duplicate.
  DriverImage image = readImage("PRINT\nON\nON A\n");
  EXPECT_EQ(image.header.printOn, "A");
  EXPECT_FALSE(image.header.printOff.has_value());
}

struct Failure {
  const char* description;
  const char* diagnostic;
};

TEST(GlobalCommands, Failures) {
  // A second PRINT is refused even when the first block was empty. 'XX ' is shown with the blank
  // that pads two-letter names to three characters.
  for (const Failure& f : {
           Failure{"PRINT\nPRINT\n", "BAD DRIVER in PRINT command: PRINT duplicated"},
           Failure{"PRINT\nON A\nON B\n", "BAD DRIVER in PRINT command: PRINT ON duplicated"},
           Failure{"PRINT\nOFF A\nOFF B\n", "BAD DRIVER in PRINT command: PRINT OFF duplicated"},
           Failure{"PRINT\nON XX\n", "BAD DRIVER in PRINT command: Bad ASCII code mnemonics 'XX '"},
           Failure{"PRINT\n\nON A\n", "BAD DRIVER in ON command: Unknown command"},
           Failure{"INITIAL roman\n",
                   "BAD DRIVER in INITIAL command: No font 'roman' declared as initial"},
           Failure{"INITIAL\n", "BAD DRIVER in INITIAL command: No font '\n' declared as initial"},
           Failure{"init A\n", "BAD DRIVER in init command: Unknown command"},
           Failure{"\tINIT A\n", "BAD DRIVER in \tINIT command: Unknown command"},
           Failure{"= A\n", "BAD DRIVER in = command: Unknown command"},
       })
    EXPECT_EQ(readFailure(f.description), f.diagnostic) << f.description;
}

TEST(Dispatch, CommentsBlankLinesAndIndentation) {
  DriverImage image = readImage(";INIT A\n   ; x\n\n   INIT B\n");
  ASSERT_EQ(image.initTable.size(), 1u);
  EXPECT_EQ(image.initTable[0], "B");
}

TEST(Dispatch, CommandWordCutAt79IsShownCut) {
  std::string word(100, 'W');
  EXPECT_EQ(readFailure(word + "\n"),
            "BAD DRIVER in " + std::string(79, 'W') + " command: Unknown command");
}

TEST(Dispatch, NulPaddingEndsTheDescription) {
  // The length 11 is the 7 characters of the INIT line plus 4 NULs; without it the string would
  // end before the padding.
  DriverImage image = readImage(std::string("INIT A\n\0\0\0\0", 11));
  EXPECT_EQ(image.initTable.size(), 1u);
}

}  // namespace
}  // namespace prn
