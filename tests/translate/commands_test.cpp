#include "translate/commands.h"

#include <gtest/gtest.h>

namespace prn {
namespace {

// Which lines a block owns and what each holds, wherever the block's table lives.
TEST(CommandTable, BlocksOwnTheirKeywordsWithTheirOperands) {
  struct Case {
    std::string_view command, word;
    std::optional<Operand> operand;  // nothing: the block does not own the word
  };
  const Case cases[] = {
      {"PRINT", "ON", Operand::Sequence},
      {"PRINT", "DENSITY", std::nullopt},
      {"GRAPHICS", "DENSITY", Operand::Number16},
      {"HORIZONTAL", "HMI", Operand::Number16},
      {"VERTICAL", "STARTPAGE", Operand::Sequence},
      {"UNDERLINE", "PASS", Operand::Number8},
      {"FONT", "LOAD", Operand::FileName},
      {"FONT", "WIDTH", Operand::Number8},
      {"FONT", "RECODE", Operand::RecodeTable},
      {"FONT", "TRANSLATION", Operand::Unsupported},
      {"FONT", "F1", std::nullopt},
      {"ASSIGNMENT", "F0", Operand::FontName},
      {"ASSIGNMENT", "F7", Operand::FontName},
      {"ASSIGNMENT", "F8", std::nullopt},
      {"ASSIGNMENT", "F01", std::nullopt},
      {"INIT", "ON", std::nullopt},
      {"SCAN", "S1", std::nullopt},
      {"font", "WIDTH", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Keyword> keyword = blockKeyword(c.command, c.word);
    EXPECT_EQ(keyword.has_value(), c.operand.has_value()) << c.command << " " << c.word;
    EXPECT_EQ(ownsKeyword(c.command, c.word), c.operand.has_value()) << c.command << " " << c.word;
    if (keyword && c.operand) {
      EXPECT_EQ(keyword->operand, *c.operand) << c.command << " " << c.word;
    }
  }
}

// A block lists exactly the keywords it owns; a command without a block lists none.
TEST(CommandTable, EveryCommandListsTheKeywordsItOwns) {
  for (const CommandEntry& command : commandTable()) {
    const std::vector<Keyword> keywords = blockKeywords(command.word);
    EXPECT_EQ(keywords.empty(), !command.opensBlock()) << command.word;
    for (const Keyword& keyword : keywords)
      EXPECT_TRUE(ownsKeyword(command.word, keyword.word)) << command.word << " " << keyword.word;
  }
  EXPECT_EQ(blockKeywords("ASSIGNMENT").size(), 8u);
  EXPECT_EQ(blockKeywords("PRINT").size(), 2u);
}

}  // namespace
}  // namespace prn
