#include "front/global_commands.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

using test::CommandRun;

std::string repeatLines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST(Init, StoresSequencesInOrderWithNullEntries) {
  CommandRun run("INIT ESC E\nINIT\nINIT = 1\n");
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  const auto& table = run.image().initTable;
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0],
            "\x1B"
            "E");
  EXPECT_FALSE(table[1].has_value());
  EXPECT_EQ(table[2], "=1");
}

TEST(Init, Accepts8191AndRefusesThe8192nd) {
  EXPECT_TRUE(CommandRun(repeatLines("INIT A", 8191)).ok());
  EXPECT_EQ(CommandRun(repeatLines("INIT A", 8191) + "INIT esc\n").diagnostic(),
            "BAD DRIVER in INIT command: Too many INIT's");
}

TEST(Load, NamesAndTheirTraps) {
  CommandRun run("LOAD abcde\nLOAD\nLOAD x ;comment\nLOAD " + std::string(90, 'n') + "\nLOAD");
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  const auto& table = run.image().loadTable;
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], "abcde");
  EXPECT_EQ(table[1], "\n");  // the line's end taken as the name
  EXPECT_EQ(table[2], "x");
  EXPECT_EQ(table[3], std::string(79, 'n'));
  EXPECT_EQ(table[4], "");  // the end of the input taken as the name
}

TEST(Load, WordAfterNameIsDispatchedAsACommand) {
  EXPECT_EQ(CommandRun("LOAD a b\n").diagnostic(), "BAD DRIVER in b command: Unknown command");
}

TEST(Load, Accepts19AndRefusesThe20th) {
  EXPECT_TRUE(CommandRun(repeatLines("LOAD f", 19)).ok());
  EXPECT_EQ(CommandRun(repeatLines("LOAD f", 20)).diagnostic(),
            "BAD DRIVER in LOAD command: Too many LOAD's");
}

TEST(Print, BlockLinesInEitherOrder) {
  CommandRun run("PRINT ON ignored\n  OFF BS x\nON ESC E\nINIT A\n");
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  EXPECT_EQ(run.image().header.printOn,
            "\x1B"
            "E");
  EXPECT_EQ(run.image().header.printOff, "\x08x");
  EXPECT_EQ(run.image().initTable.size(), 1u);
}

TEST(Print, EmptyOnLineLeavesRoomForASecond) {
  CommandRun run("PRINT\nON\nON A\n");
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  EXPECT_EQ(run.image().header.printOn, "A");
  EXPECT_FALSE(run.image().header.printOff.has_value());
}

struct Failure {
  const char* description;
  const char* diagnostic;
};

TEST(GlobalCommands, Failures) {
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
    EXPECT_EQ(CommandRun(f.description).diagnostic(), f.diagnostic) << f.description;
}

TEST(Dispatch, CommentsBlankLinesAndIndentation) {
  CommandRun run(";INIT A\n   ; x\n\n   INIT B\n");
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  ASSERT_EQ(run.image().initTable.size(), 1u);
  EXPECT_EQ(run.image().initTable[0], "B");
}

TEST(Dispatch, CommandWordCutAt79IsShownCut) {
  std::string word(100, 'W');
  EXPECT_EQ(CommandRun(word + "\n").diagnostic(),
            "BAD DRIVER in " + std::string(79, 'W') + " command: Unknown command");
}

TEST(Dispatch, NulPaddingEndsTheDescription) {
  CommandRun run(std::string("INIT A\n\0\0\0\0", 11));
  ASSERT_TRUE(run.ok()) << run.diagnostic();
  EXPECT_EQ(run.image().initTable.size(), 1u);
}

}  // namespace
}  // namespace prn
