/*
 * Checks which diagnostic checkCompleteness gives when a driver description lacks a required item.
 * Each parameterised case reads its text through readAll, which leaves the completeness checks
 * out, then addFontItems puts fonts, initial font and assignments straight into the image, and
 * only then is the check called. Cases are built from small blocks of description text, so one
 * block can be dropped while the others stay. The last test goes through test::translate instead,
 * to show that a whole translation ends in the same checks.
 */
#include "device/completeness.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

using test::DescriptionRun;

// What FONT, INITIAL and ASSIGNMENT leave behind, put into the image by hand.
enum FontItems : unsigned {
  // Each item has a bit of its own, so a case combines them with |: WithInitial | WithAssignment
  // is 6 and leaves only the font out. WithAll is 1 + 2 + 4 and must grow when an item is added.
  WithNothing = 0,
  WithFont = 1,
  WithInitial = 2,
  WithAssignment = 4,
  WithAll = 7
};

// The items are independent of each other: an initial font can be set while the font table stays
// empty, which is how a case reaches the font check with everything else present.
void addFontItems(DriverImage& image, unsigned items) {
  if (items & WithFont) {
    FontRecord font;
    font.name = "roman";
    font.width = 12;
    image.fontTable.push_back(font);
  }
  // 0 is a real font number here and counts as an initial font being present.
  if (items & WithInitial) image.header.initialFont = 0;
  if (items & WithAssignment) {
    // The record and its name go in together, so both tables keep the same length.
    image.assignmentTable.push_back(AssignmentRecord{});
    image.assignmentNames.push_back("standard");
  }
}

// S=1 promises one scan, so the S1 line has to follow at once or the text would not read at all.
constexpr std::string_view kScanOne =
    "SCAN S=1 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\nS1 R=1 C=1 S=1 E=1\n";
// The other nine parameters stay because they are required even with S=0; no scan line follows.
constexpr std::string_view kScanNone = "SCAN S=0 H=1 W=1 V=1 R=1 C=1 M=1 P=1 N=1 B=1\n";
// The pass uses S=0, which is valid with or without a SCAN block before it, so the same text
// serves both kinds of case.
constexpr std::string_view kPass = "PASS N=1 Q=1\nP1 V=1 S=0\n";
// The four GRAPHICS blocks differ only in which of ON and MAX they hold, so each can make one
// particular check fail.
constexpr std::string_view kGraphicsDensity = "GRAPHICS\n DENSITY 1\n";
constexpr std::string_view kGraphicsOn = "GRAPHICS\n ON 1\n DENSITY 1\n";
constexpr std::string_view kGraphics = "GRAPHICS\n ON 1\n DENSITY 1\n MAX 1\n";
constexpr std::string_view kGraphicsMax = "GRAPHICS\n DENSITY 1\n MAX 1\n";
constexpr std::string_view kVertical = "VERTICAL\n MOVEMENT 1\n VMI 1\n MAX 1\n";

struct CompletenessCase {
  // Owns its text, because join returns a temporary that a view would outlive.
  std::string description;
  unsigned items;
  std::string_view diagnostic;  // "" when every check passes
};

// Puts nothing between the pieces, so each piece must end its own last line.
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

class Completeness : public testing::TestWithParam<CompletenessCase> {};

TEST_P(Completeness, StopsAtTheFirstMissingItem) {
  const CompletenessCase& c = GetParam();
  DescriptionRun run(c.description);
  // A description that stops during reading would leave a half-filled image, and the later
  // comparison would say nothing about completeness.
  ASSERT_EQ(run.readAll(), "");
  // Has to come after the construction of run, which initialises the image.
  addFontItems(run.t.image, c.items);
  EXPECT_EQ(run.attempt(checkCompleteness), c.diagnostic);
}

// each required item is added in turn: every check fails in its place, and an earlier
// check is always reported before a later one. The diagnostic names the description's last
// command, not the missing one.
INSTANTIATE_TEST_SUITE_P(
    InTurn, Completeness,
    testing::Values(
        CompletenessCase{"", WithNothing, "BAD DRIVER in  command: No any font definition"},
        CompletenessCase{join({kScanOne, kPass, kGraphics, kVertical}),
                         WithInitial | WithAssignment,
                         "BAD DRIVER in VERTICAL command: No any font definition"},
        CompletenessCase{join({kScanOne}), WithFont, "BAD DRIVER in SCAN command: No INITIAL font"},
        CompletenessCase{join({kScanOne}), WithFont | WithInitial,
                         "BAD DRIVER in SCAN command: No PASS definition"},
        CompletenessCase{join({kScanOne, kPass}), WithFont | WithInitial,
                         "BAD DRIVER in PASS command: GRAPHICS DENSITY undefined"},
        CompletenessCase{join({kScanOne, kPass, kGraphicsDensity}), WithFont | WithInitial,
                         "BAD DRIVER in GRAPHICS command: No GRAPHICS ON escape sequence"},
        CompletenessCase{join({kScanOne, kPass, kGraphicsOn}), WithFont | WithInitial,
                         "BAD DRIVER in GRAPHICS command: No GRAPHICS MAX"},
        CompletenessCase{join({kScanOne, kPass, kGraphics}), WithFont | WithInitial,
                         "BAD DRIVER in GRAPHICS command: No VERTICAL definition"},
        CompletenessCase{join({kScanOne, kPass, kGraphics, kVertical}), WithFont | WithInitial,
                         "BAD DRIVER in VERTICAL command: No any ASSIGNMENT"},
        CompletenessCase{join({kScanOne, kPass, kGraphics, kVertical}), WithAll, ""}));

// One item missing at a time, everything else present.
INSTANTIATE_TEST_SUITE_P(
    OneMissing, Completeness,
    testing::Values(
        CompletenessCase{join({kPass, kGraphics, kVertical}), WithFont | WithAssignment,
                         "BAD DRIVER in VERTICAL command: No INITIAL font"},
        CompletenessCase{join({kScanOne, kGraphics, kVertical}), WithAll,
                         "BAD DRIVER in VERTICAL command: No PASS definition"},
        // Without PASS and without ASSIGNMENT the earlier check is reported.
        CompletenessCase{join({kScanOne, kGraphics, kVertical}), WithFont | WithInitial,
                         "BAD DRIVER in VERTICAL command: No PASS definition"},
        // GRAPHICS is needed also when no scan is declared.
        CompletenessCase{join({kPass, kVertical}), WithAll,
                         "BAD DRIVER in VERTICAL command: GRAPHICS DENSITY undefined"},
        CompletenessCase{join({kScanOne, kPass, kGraphicsMax, kVertical}), WithAll,
                         "BAD DRIVER in VERTICAL command: No GRAPHICS ON escape sequence"},
        CompletenessCase{join({kScanOne, kPass, kGraphicsOn, kVertical}), WithAll,
                         "BAD DRIVER in VERTICAL command: No GRAPHICS MAX"},
        CompletenessCase{join({kScanOne, kPass, kGraphics}), WithAll,
                         "BAD DRIVER in GRAPHICS command: No VERTICAL definition"},
        CompletenessCase{join({kScanOne, kPass, kGraphics, kVertical}), WithFont | WithInitial,
                         "BAD DRIVER in VERTICAL command: No any ASSIGNMENT"},
        // With S=0 no scan is declared: GRAPHICS ON and MAX are not needed.
        CompletenessCase{join({kScanNone, kPass, kGraphicsDensity, kVertical}), WithAll, ""},
        CompletenessCase{join({kPass, kGraphicsDensity, kVertical}), WithAll, ""},
        // HORIZONTAL, UNDERLINE, INIT, LOAD and PRINT are optional; a comment after the last
        // command leaves its name.
        CompletenessCase{join({kPass, kGraphicsDensity, kVertical, "; done\n\n"}),
                         WithFont | WithInitial,
                         "BAD DRIVER in VERTICAL command: No any ASSIGNMENT"}));

// No description here declares a font, so the font check, the first in order, is the one that
// fails each time. Where no command was read the name in the message is empty, which leaves two
// blanks in "in  command".
TEST(Completeness, RunsAtTheEndOfEveryTranslation) {
  struct {
    std::string_view description;
    std::string_view diagnostic;
  } const cases[] = {
      {"", "BAD DRIVER in  command: No any font definition"},
      {"; only a comment\n\n   \n", "BAD DRIVER in  command: No any font definition"},
      {"PASS N=1 Q=1\nP1 V=1 S=0\n", "BAD DRIVER in PASS command: No any font definition"},
  };
  for (const auto& c : cases) {
    test::TranslationResult result = test::translate(c.description);
    EXPECT_FALSE(result.ok) << c.description;
    EXPECT_EQ(result.diagnostic, c.diagnostic);
  }
}

}  // namespace
}  // namespace prn
