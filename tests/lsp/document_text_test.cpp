#include "lsp/document_text.h"

#include <gtest/gtest.h>

namespace prn::lsp {
namespace {

// "ж" is 0xA6 in code page 866 and two bytes of UTF-8; "€" has no code page 866 form; "😀"
// has none either and takes two UTF-16 units.
TEST(DocumentText, BecomesCodePage866WithPlacesKept) {
  const DocumentText text(
      "A\xD0\xB6\r\nB\xE2\x82\xAC"
      "C\rD\xF0\x9F\x98\x80"
      "E\n");
  EXPECT_EQ(text.description(), "A\xA6\r\nB?C\rD?E\n");
  EXPECT_EQ(text.text(), "A\xA6\nB?CD?E\n");
  // The translator's lines: a lone carriage return is none of its line ends.
  ASSERT_EQ(text.lineCount(), 3u);
  EXPECT_EQ(text.lineStart(1), 3u);
  EXPECT_EQ(text.lineEnd(1), 9u);
  struct Place {
    std::size_t offset;
    Position position;
  };
  // A line feed stands where its editor's line ends, at the carriage return before it.
  for (const Place& p : {Place{0, {0, 0}}, Place{1, {0, 1}}, Place{2, {0, 2}}, Place{3, {1, 0}},
                         Place{4, {1, 1}}, Place{5, {1, 2}}, Place{6, {2, 0}}, Place{7, {2, 1}},
                         Place{8, {2, 3}}, Place{9, {2, 4}}, Place{10, {3, 0}}}) {
    EXPECT_EQ(text.positionOf(p.offset), p.position) << p.offset;
    EXPECT_EQ(text.offsetAt(p.position), p.offset) << p.offset;
  }
  ASSERT_EQ(text.unmappable().size(), 2u);
  EXPECT_EQ(text.unmappable()[0].character, U'\u20AC');
  EXPECT_EQ(text.unmappable()[1].range.start, (Position{2, 1}));
  EXPECT_EQ(text.unmappable()[1].range.end, (Position{2, 3}));
}

// No place counts a carriage return: a line's end is before it, and so is the end of the text.
TEST(DocumentText, NoPlaceStandsAfterACarriageReturn) {
  struct Case {
    const char* utf8;
    std::size_t offset;
    Position position;
  };
  for (const Case& c :
       {Case{"ab\r\n", 2, {0, 2}}, Case{"ab\r\n", 3, {1, 0}}, Case{"ab\r", 2, {0, 2}},
        Case{"ab\r\r\n", 2, {1, 0}}, Case{"ab\r\x1A\r\n", 2, {0, 2}}}) {
    EXPECT_EQ(DocumentText(c.utf8).positionOf(c.offset), c.position)
        << testing::PrintToString(c.utf8) << " " << c.offset;
  }
}

TEST(DocumentText, PositionsPastALineOrTheText) {
  const DocumentText text("ab\ncd");
  EXPECT_EQ(text.offsetAt({0, 9}), 2u);  // the line's end, its line feed
  EXPECT_EQ(text.offsetAt({1, 9}), 5u);  // the text's end
  EXPECT_EQ(text.offsetAt({2, 0}), std::nullopt);
  // The checker's lines and columns count from 1, in bytes.
  EXPECT_EQ(text.offsetOf(2, 2), 4u);
  EXPECT_EQ(text.offsetOf(1, 80), 2u);
  EXPECT_EQ(text.offsetOf(7, 1), 5u);
}

TEST(DocumentText, NothingFromACtrlZOnIsRead) {
  const DocumentText text(
      "INIT\x1A"
      "FONT\nx");
  EXPECT_EQ(text.text(), "INIT");
  EXPECT_EQ(text.description(),
            "INIT\x1A"
            "FONT\nx");
  EXPECT_EQ(text.lineCount(), 1u);
  EXPECT_EQ(text.offsetAt({1, 0}), 4u);
  // The end of what is read is where the Ctrl-Z stands, not on the last character read.
  EXPECT_EQ(text.positionOf(4), (Position{0, 4}));
  EXPECT_EQ(DocumentText("ab\r\n\x1A").positionOf(3), (Position{1, 0}));
  EXPECT_EQ(DocumentText("\x1A\nab").positionOf(0), (Position{0, 0}));
}

}  // namespace
}  // namespace prn::lsp
