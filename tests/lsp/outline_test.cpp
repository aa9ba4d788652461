/*
 * Runs the outline over small descriptions and checks the role given to chosen words, the sections
 * found, and what is recorded for the start of each line. A helper builds the text and its outline
 * together, so offsets and line indexes from one can be used in the other. One shared description
 * serves the first two tests, which count its lines from 0 and its repeated words from the top, so
 * an edit to it can shift both.
 */
#include "lsp/outline.h"

#include <gtest/gtest.h>

#include "lsp/document_text.h"

namespace prn::lsp {
namespace {

struct Outlined {
  explicit Outlined(std::string_view description) : text(description) {
    std::vector<std::size_t> starts;
    // The outline gets the line starts of the text itself, which is why both number the lines
    // alike.
    for (std::size_t i = 0; i < text.lineCount(); ++i) starts.push_back(text.lineStart(i));
    outline = outlineOf(text.text(), starts);
  }
  // The role of the `nth` (from 0) word `word` of the text.
  WordRole roleOf(std::string_view word, int nth = 0) const {
    std::size_t at = 0;
    // The search is by substring and resumes one character on, so occurrences inside longer words
    // count too: "12" with nth 1 skips WIDTH 12 and lands in 065=12.
    for (int i = 0; i <= nth; ++i) at = text.text().find(word, i == 0 ? 0 : at + 1);
    const Word* found = outline.wordAt(at);
    EXPECT_NE(found, nullptr) << word;
    // EXPECT_NE does not stop the test, so a missing word must not be dereferenced here.
    return found ? found->role : WordRole::Ignored;
  }

  DocumentText text;
  Outline outline;
};

constexpr std::string_view kDescription =
    "; a comment\n"
    "INIT ESC @ 300\n"
    "LOAD A.BIN\n"
    "FONT roman\n"
    "   ON ESC P\n"
    "   FIRST 65\n"
    "   LAST 67\n"
    "   WIDTH 12\n"
    "   PROPORTIONAL 065=12\n"
    "\n"
    "      066=11 ; = 3\n"
    "   RECODE 067=roman 066\n"
    "INITIAL roman\n"
    "SCAN S=1 H=8 W=1 V=1 R=1 C=1 M=1 P=0 N=8 B=1\n"
    "   S1 ROW=0 COL=0 START=0 END=7\n"
    "VERTICAL\n"
    "   MOVEMENT ESC J %d\n"
    "   VMI 216\n"
    "ASSIGNMENT standard\n"
    "   F1 roman\n"
    "\n"
    "   F2 roman\n";

TEST(Outline, WordsPlayTheirPartsAsTheTranslatorReadsThem) {
  const Outlined d(kDescription);
  EXPECT_EQ(d.roleOf("comment"), WordRole::Comment);
  EXPECT_EQ(d.roleOf("INIT"), WordRole::Command);
  EXPECT_EQ(d.roleOf("300"), WordRole::SequenceWord);
  EXPECT_EQ(d.roleOf("A.BIN"), WordRole::FileName);
  EXPECT_EQ(d.roleOf("roman"), WordRole::FontDefinition);
  EXPECT_EQ(d.roleOf("FIRST"), WordRole::Keyword);
  EXPECT_EQ(d.roleOf("65"), WordRole::Number);
  EXPECT_EQ(d.roleOf("065"), WordRole::TableCode);
  EXPECT_EQ(d.roleOf("12", 1), WordRole::TableValue);
  // A blank line inside a table is passed over, and a lone ";" there is the code 59.
  EXPECT_EQ(d.roleOf("066"), WordRole::TableCode);
  EXPECT_EQ(d.roleOf(";", 1), WordRole::TableCode);
  EXPECT_EQ(d.roleOf("RECODE"), WordRole::Keyword);
  EXPECT_EQ(d.roleOf("roman", 1), WordRole::FontReference);
  EXPECT_EQ(d.roleOf("roman", 2), WordRole::FontReference);  // INITIAL
  EXPECT_EQ(d.roleOf("H="), WordRole::Parameter);
  EXPECT_EQ(d.roleOf("S1"), WordRole::Label);
  EXPECT_EQ(d.roleOf("MOVEMENT"), WordRole::Keyword);
  EXPECT_EQ(d.roleOf("%d"), WordRole::SequenceWord);
  EXPECT_EQ(d.roleOf("standard"), WordRole::AssignmentName);
  EXPECT_EQ(d.roleOf("F1"), WordRole::Keyword);
  // After the blank line the slot line is a command line of its own: no command.
  EXPECT_EQ(d.roleOf("F2"), WordRole::Unknown);
}

TEST(Outline, SectionsAndTheBlocksALineMayContinue) {
  const Outlined d(kDescription);
  std::vector<std::string> sections;
  for (const Section& section : d.outline.sections)
    sections.push_back(section.command + (section.name.empty() ? "" : " " + section.name));
  // The roman after INITIAL and the file after LOAD name no section; only FONT and ASSIGNMENT
  // carry a name here.
  EXPECT_EQ(sections, (std::vector<std::string>{"INIT", "LOAD", "FONT roman", "INITIAL", "SCAN",
                                                "VERTICAL", "ASSIGNMENT standard"}));
  const Section& font = d.outline.sections[2];
  EXPECT_EQ(d.text.text().substr(font.nameBegin, font.nameEnd - font.nameBegin), "roman");
  EXPECT_EQ(d.text.lineIndexOf(font.end), 11u);  // the RECODE line is its last
  ASSERT_EQ(d.outline.lineStarts.size(), d.text.lineCount());
  EXPECT_EQ(d.outline.lineStarts[4].block, "FONT");
  EXPECT_TRUE(d.outline.lineStarts[10].inTable);
  EXPECT_EQ(d.outline.lineStarts[19].block, "ASSIGNMENT");
  EXPECT_EQ(d.outline.lineStarts[21].block, "");
  EXPECT_EQ(d.outline.fontsBefore(d.text.text().size()).size(), 1u);
  EXPECT_EQ(d.outline.fontsBefore(0).size(), 0u);
}

TEST(Outline, TheWordsOfATrappedLine) {
  // A tab is part of a word, and a word after LOAD's name is read as a command.
  const Outlined d("FONT a\n\tWIDTH 3\nLOAD x INIT ESC\n");
  // The tab belongs to the search string, since the word begins at it; with it the word is no
  // longer the keyword WIDTH.
  EXPECT_EQ(d.roleOf("\tWIDTH"), WordRole::Unknown);
  EXPECT_EQ(d.roleOf("INIT"), WordRole::Command);
  EXPECT_EQ(d.roleOf("ESC"), WordRole::SequenceWord);
}

}  // namespace
}  // namespace prn::lsp
