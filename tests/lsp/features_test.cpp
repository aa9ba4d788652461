// The features over a document, without the protocol: what each answers at a place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/completion.h"
#include "lsp/definition.h"
#include "lsp/diagnostics.h"
#include "lsp/document.h"
#include "lsp/hover.h"
#include "lsp/symbols.h"

namespace prn::lsp {
namespace {

constexpr const char* kText =
    "FONT roman\n"
    "   WIDTH 300\n"
    "   RECODE 65=bold 66\n"
    "FONT bold\n"
    "   WIDTH 12\n"
    "GRAPHICS\n"
    "   DENSITY 300\n"
    "ASSIGNMENT a\n"
    "   F0 roman\n"
    "   F1 \n"
    "INITIAL nosuch\n";

struct Opened {
  Document document = openDocument("file:///d.prd", 1, kText);
  std::size_t at(std::uint32_t line, std::uint32_t character) const {
    return document.text.offsetAt({line, character}).value();
  }
};

Range rangeOn(std::uint32_t line, std::uint32_t from, std::uint32_t to) {
  return {{line, from}, {line, to}};
}

TEST(LanguageFeatures, HoverReadsTheFieldAndTheFontTheWordStandsFor) {
  const Opened opened;
  struct Case {
    std::uint32_t line, character;
    std::string markdown;
  };
  const Case cases[] = {
      {1, 10, "`300`: stored as 44: numbers are kept modulo 256 here"},  // a font's byte
      {6, 11, "`300`: stored as 300"},  // a 16-bit field of the header keeps it whole
      {2, 14, "font defined on line 4: `FONT bold`"},  // defined after the reference
      {8, 6, "font defined on line 1: `FONT roman`"},
      {10, 8, "no font named `nosuch` is defined"},
  };
  for (const Case& c : cases) {
    const std::optional<Hover> hover = hoverAt(opened.document, opened.at(c.line, c.character));
    ASSERT_TRUE(hover) << c.line << ":" << c.character;
    EXPECT_EQ(hover->markdown, c.markdown) << c.line << ":" << c.character;
  }
  const std::optional<Hover> number = hoverAt(opened.document, opened.at(1, 12));
  ASSERT_TRUE(number);  // the end of a word still reads it
  EXPECT_EQ(number->range, rangeOn(1, 9, 12));
}

std::vector<std::string> labelsOf(const std::vector<CompletionItem>& items, CompletionKind kind) {
  std::vector<std::string> labels;
  for (const CompletionItem& item : items)
    if (item.kind == kind) labels.push_back(item.label);
  return labels;
}

TEST(LanguageFeatures, CompletionOffersTheFontsDefinedBeforeTheCursor) {
  const Opened opened;
  using Labels = std::vector<std::string>;
  // In roman's RECODE table only roman is defined yet; in the assignment both are.
  EXPECT_EQ(labelsOf(completionAt(opened.document, opened.at(2, 13)), CompletionKind::Font),
            (Labels{"roman"}));
  const std::vector<CompletionItem> slot = completionAt(opened.document, opened.at(9, 6));
  EXPECT_EQ(labelsOf(slot, CompletionKind::Font), (Labels{"roman", "bold"}));
  EXPECT_EQ(slot.size(), 2u);
  // A line of the assignment begins with a slot keyword, or a command.
  const Labels keywords =
      labelsOf(completionAt(opened.document, opened.at(9, 0)), CompletionKind::Keyword);
  ASSERT_GE(keywords.size(), 9u);
  EXPECT_EQ(Labels(keywords.begin(), keywords.begin() + 9),
            (Labels{"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "INIT"}));
}

TEST(LanguageFeatures, DefinitionIsTheNameOfTheFontLine) {
  const Opened opened;
  EXPECT_EQ(definitionAt(opened.document, opened.at(2, 14)), rangeOn(3, 5, 9));
  EXPECT_EQ(definitionAt(opened.document, opened.at(8, 8)), rangeOn(0, 5, 10));
  EXPECT_EQ(definitionAt(opened.document, opened.at(3, 6)), rangeOn(3, 5, 9));  // itself
  EXPECT_EQ(definitionAt(opened.document, opened.at(10, 9)), std::nullopt);     // undefined
  EXPECT_EQ(definitionAt(opened.document, opened.at(1, 4)), std::nullopt);      // no font's name
}

TEST(LanguageFeatures, SymbolsAreTheCommandsThatOwnLines) {
  const Opened opened;
  struct Expected {
    std::string name;
    SymbolKind kind;
    Range range, selectionRange;
  };
  const Expected expected[] = {
      {"FONT roman", SymbolKind::Font, {{0, 0}, {2, 20}}, rangeOn(0, 5, 10)},
      {"FONT bold", SymbolKind::Font, {{3, 0}, {4, 11}}, rangeOn(3, 5, 9)},
      {"GRAPHICS", SymbolKind::Block, {{5, 0}, {6, 14}}, rangeOn(5, 0, 8)},
      {"ASSIGNMENT a", SymbolKind::Assignment, {{7, 0}, {9, 5}}, rangeOn(7, 11, 12)},
  };  // a section ends with its last word; INITIAL owns no lines
  const std::vector<Symbol> symbols = symbolsOf(opened.document);
  ASSERT_EQ(symbols.size(), std::size(expected));
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    EXPECT_EQ(symbols[i].name, expected[i].name);
    EXPECT_EQ(symbols[i].kind, expected[i].kind) << expected[i].name;
    EXPECT_EQ(symbols[i].range, expected[i].range) << expected[i].name;
    EXPECT_EQ(symbols[i].selectionRange, expected[i].selectionRange) << expected[i].name;
  }
}

// Past the checker's limit of warnings, one diagnostic at the end of the text says how many
// were left out.
TEST(LanguageFeatures, WarningsLeftOutAreCountedAtTheEndOfTheText) {
  std::string text = "FONT a\n   WIDTH 5\n";
  for (int i = 0; i < 102; ++i) text += "INIT 300\n";
  const std::vector<Diagnostic> diagnostics = diagnosticsOf(openDocument("d", 1, text));
  ASSERT_FALSE(diagnostics.empty());
  const Diagnostic& last = diagnostics.back();
  EXPECT_EQ(last.severity, DiagnosticSeverity::Information);
  EXPECT_EQ(last.source, "prncheck");
  EXPECT_EQ(last.message, "2 more warnings not shown");
  EXPECT_EQ(last.range, (Range{{104, 0}, {104, 0}}));
  EXPECT_EQ(diagnostics[0].range, rangeOn(2, 5, 8));  // the first 300
  EXPECT_EQ(diagnostics[0].severity, DiagnosticSeverity::Warning);
}

// Characters without a code page 866 form: one error a line with the count of the others, on as
// many lines as the checker shows warnings; one line for the rest, however long the text.
TEST(LanguageFeatures, UnmappableCharactersAreOneErrorALineWithinTheLimit) {
  const std::string euro = "\xE2\x82\xAC";
  std::string text = "; " + euro + " x " + euro + euro + "\n";     // 3 on the first line
  for (int i = 0; i < 101; ++i) text += ";" + euro + euro + "\n";  // lines 2 to 102: 2 each
  const std::vector<Diagnostic> diagnostics = diagnosticsOf(openDocument("d", 1, text));
  std::vector<const Diagnostic*> ours;
  for (const Diagnostic& diagnostic : diagnostics)
    if (diagnostic.source == "prnls") ours.push_back(&diagnostic);
  ASSERT_EQ(ours.size(), 101u);  // 100 lines, then what is left out
  EXPECT_EQ(ours[0]->message,
            "this character has no form in code page 866, the character set of descriptions "
            "(and 2 more on this line)");
  EXPECT_EQ(ours[0]->range, rangeOn(0, 2, 3));
  EXPECT_EQ(ours[99]->range, rangeOn(99, 1, 2));
  EXPECT_EQ(ours[100]->severity, DiagnosticSeverity::Information);
  EXPECT_EQ(ours[100]->message, "4 more characters without a code page 866 form not shown");
  EXPECT_EQ(ours[100]->range, (Range{{102, 0}, {102, 0}}));
}

// What an answer quotes of the text is bounded: a word of a million characters is shown by its
// first 80 and "...".
TEST(LanguageFeatures, AnswersQuoteABoundedPrefixOfAWord) {
  const std::string word(1000000, 'Q');
  const Document document = openDocument("d", 1, word + "\n");
  const std::optional<Hover> hover = hoverAt(document, 5);
  ASSERT_TRUE(hover);
  EXPECT_EQ(hover->markdown,
            "`" + std::string(80, 'Q') + "...` is no command word: the translation stops here");
  EXPECT_EQ(hover->range, rangeOn(0, 0, 1000000));
  const Document font = openDocument("d", 1, "FONT " + word + "\n");
  const std::vector<Symbol> symbols = symbolsOf(font);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].name, "FONT " + std::string(80, 'Q') + "...");
}

}  // namespace
}  // namespace prn::lsp
