#include "base/utf8.h"

#include <gtest/gtest.h>

namespace prn {
namespace {

// The edges of each length, and the forms just outside them.
struct Sequence {
  std::string bytes;
  std::optional<char32_t> codePoint;  // nothing: not well formed
};

const Sequence kSequences[] = {
    {"\x7F", U'\x7F'},
    {"\xC2\x80", U'\u0080'},
    {"\xDF\xBF", U'\u07FF'},
    {"\xE0\xA0\x80", U'\u0800'},
    {"\xED\x9F\xBF", U'\uD7FF'},
    {"\xEE\x80\x80", U'\uE000'},
    {"\xEF\xBF\xBF", U'\uFFFF'},
    {"\xF0\x90\x80\x80", U'\U00010000'},
    {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
    {"\x80", std::nullopt},              // a continuation byte alone
    {"\xC0\x80", std::nullopt},          // overlong NUL
    {"\xC1\xBF", std::nullopt},          // overlong 7F
    {"\xE0\x9F\xBF", std::nullopt},      // overlong 07FF
    {"\xED\xA0\x80", std::nullopt},      // the surrogate D800
    {"\xF0\x8F\xBF\xBF", std::nullopt},  // overlong FFFF
    {"\xF4\x90\x80\x80", std::nullopt},  // past 10FFFF
    {"\xF5\x80\x80\x80", std::nullopt},
    {"\xFF", std::nullopt},
    {"\xE0\xA0", std::nullopt},      // cut short
    {"\xE1\x80\x41", std::nullopt},  // an ASCII letter where a continuation belongs
};

TEST(Utf8, DecodesWellFormedSequencesOnly) {
  for (const Sequence& s : kSequences) {
    std::optional<Utf8Character> character = decodeUtf8(s.bytes + "z");
    ASSERT_EQ(character.has_value(), s.codePoint.has_value()) << testing::PrintToString(s.bytes);
    if (!character) continue;
    EXPECT_EQ(character->codePoint, *s.codePoint);
    EXPECT_EQ(character->length, s.bytes.size());
  }
  EXPECT_FALSE(decodeUtf8(""));
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (const Sequence& s : kSequences) {
    if (!s.codePoint) continue;
    std::string out = "z";
    appendUtf8(out, *s.codePoint);
    EXPECT_EQ(out, "z" + s.bytes);
  }
}

TEST(Utf8, FindsTheFirstMultiByteSequence) {
  struct Case {
    std::string bytes;
    std::optional<std::pair<std::size_t, std::size_t>> found;
  };
  const Case cases[] = {
      {"FONT roman", std::nullopt},
      {"", std::nullopt},
      // "роман" saved as UTF-8
      {"FONT \xD1\x80\xD0\xBE\xD0\xBC\xD0\xB0\xD0\xBD", std::pair<std::size_t, std::size_t>{5, 2}},
      // stray bytes first, then a sequence of four
      {"\xFF\x80\xC0\x80-\xF0\x9F\x99\x82", std::pair<std::size_t, std::size_t>{5, 4}},
      // a cut-short sequence at the end is none
      {"abc\xE2\x82", std::nullopt},
      // code page 866 "Ра" and "ПРН": no well-formed sequence
      {"\x90\xA0 \x8F\x90\x8D", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ByteSpan> span = findUtf8MultiByte(c.bytes);
    ASSERT_EQ(span.has_value(), c.found.has_value()) << testing::PrintToString(c.bytes);
    if (!span) continue;
    EXPECT_EQ(span->offset, c.found->first);
    EXPECT_EQ(span->length, c.found->second);
  }
}

TEST(Utf8, CodePage866TextCanHoldASequenceButIsSeldomWellFormedThroughout) {
  // "роман" in code page 866: its first three bytes make U+0BAC, the rest does not decode.
  const std::string roman = "\xE0\xAE\xAC\xA0\xAD";
  std::optional<ByteSpan> span = findUtf8MultiByte(roman);
  ASSERT_TRUE(span);
  EXPECT_EQ(span->offset, 0u);
  EXPECT_EQ(span->length, 3u);
  EXPECT_FALSE(isWellFormedUtf8(roman));
  EXPECT_TRUE(isWellFormedUtf8("\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB0\xD0\xBD"));
  EXPECT_TRUE(isWellFormedUtf8("plain"));
  EXPECT_FALSE(isWellFormedUtf8("\xD1"));
}

}  // namespace
}  // namespace prn
