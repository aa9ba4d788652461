// A font's name wherever it stands: found, highlighted and renamed together.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "lsp/code_actions.h"
#include "lsp/document.h"
#include "lsp/references.h"

namespace prn::lsp {
namespace {

constexpr const char* kText =
    "FONT roman\n"
    "   WIDTH 12\n"
    "FONT bold\n"
    "   FIRST 65\n"
    "   LAST 66\n"
    "   WIDTH 12\n"
    "   RECODE 65=roman 65 66=bold 66\n"
    "INITIAL roman\n"
    "ASSIGNMENT standard\n"
    "   F1 roman\n"
    "   F2 bold\n";

TEST(FontReferences, TheDefinitionAndEveryReferenceInTextOrder) {
  const Document document = openDocument("file:///d.prd", 1, kText);
  // From a reference and from the definition alike.
  for (const Position at : {Position{9, 6}, Position{0, 6}}) {
    const std::vector<FontWord> words = fontWordsAt(document, *document.text.offsetAt(at));
    std::vector<std::pair<Range, bool>> got;
    for (const FontWord& word : words) got.emplace_back(word.range, word.definition);
    const std::vector<std::pair<Range, bool>> expected = {
        {{{0, 5}, {0, 10}}, true},
        {{{6, 13}, {6, 18}}, false},
        {{{7, 8}, {7, 13}}, false},
        {{{9, 6}, {9, 11}}, false},
    };
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(fontWordsAt(document, *document.text.offsetAt({1, 4})).empty());  // WIDTH
}

TEST(FontReferences, RenameChangesEveryNameOrSaysWhyNot) {
  const Document document = openDocument("file:///d.prd", 1, kText);
  const std::size_t at = *document.text.offsetAt({7, 9});
  auto renamed = renameFont(document, at, "serif");
  ASSERT_TRUE(std::holds_alternative<std::vector<TextEdit>>(renamed));
  EXPECT_EQ(applyEdits(kText, std::get<std::vector<TextEdit>>(renamed)),
            "FONT serif\n   WIDTH 12\nFONT bold\n   FIRST 65\n   LAST 66\n   WIDTH 12\n"
            "   RECODE 65=serif 65 66=bold 66\nINITIAL serif\nASSIGNMENT standard\n"
            "   F1 serif\n   F2 bold\n");
  // A name that would read as other words, as a code, as a comment, or as another font.
  for (const char* bad : {"two words", "a=b", "7bit", ";x", "bold", "", "\xE2\x82\xAC"})
    EXPECT_TRUE(std::holds_alternative<std::string>(renameFont(document, at, bad))) << bad;
  // Cyrillic letters have code page 866 forms.
  EXPECT_TRUE(
      std::holds_alternative<std::vector<TextEdit>>(renameFont(document, at, "\xD0\xBF\xD1\x80")));
}

}  // namespace
}  // namespace prn::lsp
