/*
 * Checks the tokenizer that works on text in memory, forwards with tokensOf and backwards with
 * tokensBefore. Both split at blanks, and make "=" and the line feed tokens of their own. The last
 * test runs them over the same samples, so a change to one must be matched in the other.
 */
#include "front/lexical.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace prn {
namespace {

std::vector<std::string> texts(const std::vector<TextToken>& tokens) {
  std::vector<std::string> out;
  for (const TextToken& token : tokens) out.emplace_back(token.text);
  return out;
}

TEST(Lexical, SplitsAsTheReaderDoes) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  // The NUL case needs its explicit length 3, and the NUL stays inside the word.
  const Case cases[] = {
      {"A=B C", {"A", "=", "B", "C"}},
      {"  ESC  ==x ", {"ESC", "=", "=", "x"}},
      {"ESC\tA", {"ESC\tA"}},
      {"A\nB", {"A", "\n", "B"}},
      {std::string("A\0B", 3), {std::string("A\0B", 3)}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(tokensOf(c.text)), c.tokens) << c.text;
}

TEST(Lexical, PlacesAndRanges) {
  const std::string text = "FONT X=1";
  const std::vector<TextToken> tokens = tokensOf(text, 5);
  ASSERT_EQ(tokens.size(), 3u);
  // Offsets count from the start of the whole text, not from where the scan began.
  EXPECT_EQ(tokens[0].begin, 5u);
  EXPECT_EQ(tokens[1].begin, 6u);
  EXPECT_EQ(tokens[2].end, 8u);
  EXPECT_EQ(texts(tokensOf(text, 0, 6)), (std::vector<std::string>{"FONT", "X"}));
}

TEST(Lexical, BackwardsNearestFirst) {
  const std::string text = "A=B  CD ";
  EXPECT_EQ(texts(tokensBefore(text, text.size(), 3)), (std::vector<std::string>{"CD", "B", "="}));
  // The end 3 is exclusive, and a limit of 9 above the three tokens there does no harm.
  EXPECT_EQ(texts(tokensBefore(text, 3, 9)), (std::vector<std::string>{"B", "=", "A"}));
  EXPECT_TRUE(tokensBefore("   ", 3, 2).empty());
  // Backwards and forwards agree.
  for (const std::string sample : {"a==b c", " x=\ty z ", "=", "ab cd=ef"}) {
    std::vector<std::string> forward = texts(tokensOf(sample));
    std::vector<std::string> backward = texts(tokensBefore(sample, sample.size(), 99));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward) << sample;
  }
}

}  // namespace
}  // namespace prn
