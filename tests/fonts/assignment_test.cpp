/*
 * Checks how ASSIGNMENT commands are translated, by feeding short text descriptions through the
 * translator and looking at what comes out. Failing descriptions go through a table of cases that
 * compares the whole diagnostic text, while accepted ones are read back as a driver image or as
 * the finished driver bytes. Most descriptions start from the same two fonts, so slot values can
 * be read as font numbers: 0 is R and 1 is B. The order of commands matters throughout, because an
 * assignment depends on the fonts and the INITIAL that stand before it.
 */
#include "fonts/assignment.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "font_image.h"

namespace prn {
namespace {

using test::readImage;
using namespace std::string_literals;
using Slots = std::array<std::uint8_t, 8>;

// Fonts R (number 0) and B (number 1), B initial.
constexpr const char* kFonts = "FONT R\nWIDTH 1\nFONT B\nWIDTH 2\nINITIAL B\n";
// Common start of the diagnostics raised by ASSIGNMENT itself. A line that ends an assignment and
// is then refused as a command carries its own name instead, as in "BAD DRIVER in F8 command".
constexpr const char* kAssignment = "BAD DRIVER in ASSIGNMENT command";

// Builds `count` assignments without slot lines, named from a0 up, so 49 of them end with a48.
// Each is closed by the next ASSIGNMENT line, which is no slot line.
std::string assignments(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "ASSIGNMENT a" + std::to_string(i) + "\n";
  return text;
}

// `diagnostic` is compared character for character, so its spelling must follow the translator's
// text exactly, odd spellings included.
struct MessageCase {
  const char* what;
  std::string description;
  std::string diagnostic;
};

// GoogleTest finds this overload through the namespace of MessageCase and prints the short label
// instead of the object's raw bytes.
void PrintTo(const MessageCase& c, std::ostream* out) {
  *out << c.what;
}

// Shared by two instantiations below: one for errors within an assignment, one for lines that end
// it.
class AssignmentMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(AssignmentMessages, StopWithTheExactDiagnostic) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(test::translate(c.description).diagnostic, c.diagnostic) << c.what;
}

// Several cases pin the order of the checks. The 50th assignment also has a 21-character name,
// which alone would give "Too long name", so the expected text shows that the count is checked
// first.
INSTANTIATE_TEST_SUITE_P(
    Checks, AssignmentMessages,
    testing::Values(
        MessageCase{"no fonts, no INITIAL", "ASSIGNMENT main\n",
                    kAssignment + ": Initial font undefined"s},
        MessageCase{"INITIAL comes after", "FONT R\nWIDTH 1\nASSIGNMENT main\nINITIAL R\n",
                    kAssignment + ": Initial font undefined"s},
        MessageCase{"the 50th, refused before its name is read",
                    kFonts + assignments(49) + "ASSIGNMENT abcdefghijklmnopqrstu\n",
                    kAssignment + ": To many assignments"s},
        MessageCase{"a name of 21 characters", kFonts + "ASSIGNMENT abcdefghijklmnopqrstu\n"s,
                    kAssignment + ": Too long name for ASSIGNMENT 'abcdefghijklmnopqrstu'"s},
        MessageCase{"a slot line without a font", kFonts + "ASSIGNMENT main\nF0 R\nF3\n"s,
                    kAssignment + ": Bad name for font 3 in ASSIGNEMNT main"s},
        MessageCase{"a font name that matches only in case", kFonts + "ASSIGNMENT main\nF0 r\n"s,
                    kAssignment + ": Undefined font 'r' in ASSIGNMENT 'main'"s},
        MessageCase{"a font defined after the assignment",
                    kFonts + "ASSIGNMENT main\nF5 Later\nFONT Later\nWIDTH 1\n"s,
                    kAssignment + ": Undefined font 'Later' in ASSIGNMENT 'main'"s}));

// The assignment ends at the first line that is no slot line; that line is a command then.
INSTANTIATE_TEST_SUITE_P(
    AssignmentEnds, AssignmentMessages,
    testing::Values(MessageCase{"lower-case slot", kFonts + "ASSIGNMENT main\nf0 R\n"s,
                                "BAD DRIVER in f0 command: Unknown command"},
                    MessageCase{"slot 8", kFonts + "ASSIGNMENT main\nF8 R\n"s,
                                "BAD DRIVER in F8 command: Unknown command"},
                    MessageCase{"two digits", kFonts + "ASSIGNMENT main\nF01 R\n"s,
                                "BAD DRIVER in F01 command: Unknown command"},
                    MessageCase{"blank line", kFonts + "ASSIGNMENT main\nF0 R\n\nF1 R\n"s,
                                "BAD DRIVER in F1 command: Unknown command"},
                    MessageCase{"comment line", kFonts + "ASSIGNMENT main\n; slots\nF1 R\n"s,
                                "BAD DRIVER in F1 command: Unknown command"}));

TEST(Assignment, FortyNineAreAccepted) {
  DriverImage image = readImage(kFonts + assignments(49));
  ASSERT_EQ(image.assignmentCount(), 49u);
  // An ASSERT, because index 48 below exists only if all 49 names were stored.
  ASSERT_EQ(image.assignmentNames.size(), 49u);
  EXPECT_EQ(image.assignmentNames[48], "a48");
}

TEST(Assignment, SlotsNoLineNamesHoldTheInitialFontOfTheirTime) {
  DriverImage image = readImage(kFonts +
                                "ASSIGNMENT first extra words\n"
                                "F2 R\nF6 B\nF2 B\nF7 R more words\n"
                                "INITIAL R\n"
                                "ASSIGNMENT twenty_characters_ok\n"
                                "ASSIGNMENT first\n"s);
  ASSERT_EQ(image.assignmentCount(), 3u);
  // Slots start as B (1). F2 is set to R and then back to B, so the later line wins; F7 becomes R
  // (0), and the words after the font name change nothing.
  EXPECT_EQ(image.assignmentTable[0].fonts, (Slots{1, 1, 1, 1, 1, 1, 1, 0}));
  // INITIAL R came between the two assignments, so this one is filled with 0 while the first keeps
  // its 1s.
  EXPECT_EQ(image.assignmentTable[1].fonts, (Slots{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(image.assignmentNames[0], "first");
  // Exactly 20 characters, the longest name accepted; 21 are refused in the cases above.
  EXPECT_EQ(image.assignmentNames[1], "twenty_characters_ok");
  // A repeated name is no error: it gets a record of its own.
  EXPECT_EQ(image.assignmentNames[2], "first");
  for (const AssignmentRecord& record : image.assignmentTable)
    EXPECT_FALSE(record.init || record.load || record.term);
}

TEST(Assignment, DriverBytes) {
  std::string bytes = test::driverBytes(kFonts +
                                        "ASSIGNMENT main\n"
                                        "F0 R\n"
                                        "F7 R extra\n"
                                        "ASSIGNMENT empty\n"s);
  // Numbers are stored low byte first, and a name's length counts its closing zero: "main" is 4 +
  // 1, written 05 00. The closing 3D 08 is 2109, one more than the 2108 that opens the header.
  std::string expected = test::fontsOnlyHeader(2, 2, 1) + test::hexBytes(R"(
      # font records R and B
      01 00 00 00   00 00 00 00   FF 00 01 00
      00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00
      00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00
      01 00 00 00   00 00 00 00   FF 00 02 00
      00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00
      00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00
      # font bodies: name, then six absent items
      02 00 52 00   00 00 00 00 00 00 00 00 00 00 00 00
      02 00 42 00   00 00 00 00 00 00 00 00 00 00 00 00
  )") + test::zeros(20) + test::hexBytes(R"(
      # assignment "main": F0 and F7 R, the rest the initial B
      00 01 01 01 01 01 01 00   00 00 00 00   00 00 00 00   00 00 00 00
      05 00 6D 61 69 6E 00
      # assignment "empty": every slot B
      01 01 01 01 01 01 01 01   00 00 00 00   00 00 00 00   00 00 00 00
      06 00 65 6D 70 74 79 00
      3D 08
  )");
  EXPECT_EQ(test::hexOf(bytes), test::hexOf(expected));
}

}  // namespace
}  // namespace prn
