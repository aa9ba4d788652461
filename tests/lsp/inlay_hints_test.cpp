// Inlay hints: what a sequence line stores, and the value a number is kept as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/document.h"
#include "lsp/inlay_hints.h"

namespace prn::lsp {
namespace {

constexpr const char* kText =
    "INIT ESC * 1 %2d\n"      // 0: a parameter group as written
    "INIT 07 ESCAPE 300 A\n"  // 1: numbers modulo 256, a long name's first three letters
    "INIT ESC XYZ\n"          // 2: no code: the translation stops there
    "FONT roman\n"            // 3
    "   FIRST 300\n"          // 4: a byte keeps 44
    "   WIDTH 12\n"           // 5: as written: no hint
    "   LAST 256\n"           // 6
    "GRAPHICS\n"              // 7
    "   DENSITY 300\n"        // 8: 16 bits keep it
    "   MAX 70000\n"          // 9: ...modulo 65536, signed
    "PASS N=1 Q=1\n"          // 10
    "   P1 V=-1 S=0\n";       // 11: a parameter's low byte

struct Hint {
  std::uint32_t line, character;
  std::string label;
  friend bool operator==(const Hint&, const Hint&) = default;
};

std::vector<Hint> hintsOf(const Document& document, std::size_t begin, std::size_t end) {
  std::vector<Hint> out;
  for (const InlayHint& hint : inlayHintsIn(document, begin, end))
    out.push_back({hint.position.line, hint.position.character, hint.label});
  return out;
}

TEST(InlayHints, SequencesInDecimalAndNumbersAsStored) {
  const Document document = openDocument("file:///d.prd", 1, kText);
  const std::vector<Hint> expected = {
      {0, 16, "27 42 49 %2d"}, {1, 20, "7 27 44 65"}, {2, 12, "27 ?"}, {4, 12, "44"}, {6, 11, "0"},
      {9, 12, "4464"},         {11, 10, "255"},
  };
  EXPECT_EQ(hintsOf(document, 0, document.text.text().size()), expected);
}

TEST(InlayHints, OnlyTheWordsOfTheRangeAsked) {
  const Document document = openDocument("file:///d.prd", 1, kText);
  const std::size_t from = document.text.lineStart(1), to = document.text.lineStart(5);
  const std::vector<Hint> expected = {{1, 20, "7 27 44 65"}, {2, 12, "27 ?"}, {4, 12, "44"}};
  EXPECT_EQ(hintsOf(document, from, to), expected);
  EXPECT_TRUE(hintsOf(document, document.text.lineStart(7), document.text.lineStart(9)).empty());
}

}  // namespace
}  // namespace prn::lsp
