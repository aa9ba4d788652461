// The features over a document, without the protocol: what each answers at a place.
#include <gtest/gtest.h>

#include <algorithm>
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

// A SCAN or PASS parameter: its letter, the whole word it may be written as, and the byte it
// goes to: the header's from 64 (the SCAN line's in the header's order, then N and Q), or the
// line's own record.
TEST(LanguageFeatures, HoverOnScanAndPassSaysWhatEachParameterStoresAndWhere) {
  const Document document = openDocument("file:///d.prd", 1,
                                         "SCAN S=1 HEIGHT=8 W=1 R=1 C=1 VER=1 M=1 P=0 N=8 B=1\n"
                                         "   S1 ROW=0 COL=0 START=0 END=7\n"
                                         "PASS NPASS=1 Q=1\n"
                                         "   P1 VERT=8 S=1 A=1\n");
  struct Case {
    std::uint32_t line, character;
    std::string markdown;
  };
  const Case cases[] = {
      {0, 5,
       "`S`: S (SCAN) of the SCAN line: header byte 64; the number of scans: as many lines S1, "
       "S2... follow, and it bounds a pass's S and A."},
      {0, 10,
       "`HEIGHT`: H (HEIGHT) of the SCAN line: header byte 65; stored for the text processor, 0 "
       "to 254."},
      {0, 30,
       "`VER`: V (VER) of the SCAN line: header byte 69; stored for the text processor, 0 to "
       "254."},
      {1, 21,
       "`START`: S (START) of the SCAN lines: byte 2 of the line's scan record (4 bytes); "
       "required, 0 to 254."},
      {1, 4,
       "`S1`: scan 1: ROW, COL, START and END, each once, the 4 bytes of record 1 of the scan "
       "table"},
      {2, 6,
       "`NPASS`: N (NPASS) of the PASS line: header byte 74; the number of passes, 1 to 254: as "
       "many lines P1, P2... follow."},
      {2, 13,
       "`Q`: Q (QUALITY) of the PASS line: header byte 75; the number of quality levels: it "
       "bounds a pass's Q and W, and with 0 they cannot be given."},
      {3, 13,
       "`S`: S (SCAN) of the PASS lines: byte 1 of the line's pass record (5 bytes); the scan "
       "the pass prints; required, 0 to the number of scans."},
      {3, 17,
       "`A`: A (ADDSCAN) of the PASS lines: byte 4 of the line's pass record (5 bytes); 0 when "
       "not given, else 1 to the number of scans."},
  };
  for (const Case& c : cases) {
    const std::optional<Hover> hover =
        hoverAt(document, *document.text.offsetAt({c.line, c.character}));
    ASSERT_TRUE(hover) << c.line << ":" << c.character;
    EXPECT_EQ(hover->markdown, c.markdown) << c.line << ":" << c.character;
  }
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

// TRANSLATION is a keyword of a font that the translator always refuses.
TEST(LanguageFeatures, CompletionLeavesOutWhatIsAlwaysRefused) {
  const Document document = openDocument("d", 1, "FONT roman\n\n");
  const std::vector<std::string> keywords =
      labelsOf(completionAt(document, document.text.lineStart(1)), CompletionKind::Keyword);
  EXPECT_NE(std::find(keywords.begin(), keywords.end(), "RECODE"), keywords.end());
  EXPECT_EQ(std::find(keywords.begin(), keywords.end(), "TRANSLATION"), keywords.end());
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
