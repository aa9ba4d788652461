#include "platform/console.h"

#include <gtest/gtest.h>

namespace prn {
namespace {

// The terminal form: every control character but tab and line feed, and DEL, as a backslash
// and its octal code with no leading zeros; everything else, a backslash included, as it is.
TEST(Console, TheTerminalFormEscapesControlCharactersButTabAndLineFeed) {
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"plain \\ text\n", "plain \\ text\n"},
      {"\t\n", "\t\n"},
      {"\x1B]0;owned\x07\x1B[2J", "\\33]0;owned\\7\\33[2J"},
      {std::string("\0\x01\x08\x0D\x1F\x7F", 6), "\\0\\1\\10\\15\\37\\177"},
      {"\x1B"
       "1",
       "\\331"},
      {"\x80\xE0\xFF", "\x80\xE0\xFF"},  // code page 866 letters are the conversion's
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(withControlsShown(c.bytes), c.shown) << c.shown;
}

TEST(Console, OnlyTerminalsAndTheUtf8FormAreShownControls) {
  EXPECT_TRUE(showsControls(ConsoleCharset::Auto, true));
  EXPECT_FALSE(showsControls(ConsoleCharset::Auto, false));
  EXPECT_TRUE(showsControls(ConsoleCharset::Utf8, false));
  EXPECT_FALSE(showsControls(ConsoleCharset::Cp866, true));
}

}  // namespace
}  // namespace prn
