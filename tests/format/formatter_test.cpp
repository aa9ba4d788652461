// The formatter's guarantee: a laid-out description translates into the same driver bytes, or
// stops at the same first error, and is laid out already. Held over every fixture description,
// the example, generated drivers in every spelling, and the decompiler's canonical text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/diagnostic.h"
#include "decompile/decompiler.h"
#include "decompile/description_generator.h"
#include "format/formatter.h"
#include "image/driver_loader.h"
#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

// What laying `text` out breaks, or "" when the guarantee holds and the result is laid out.
std::string guaranteeFault(const std::string& text) {
  const std::string laidOut = layOut(text);
  if (std::optional<std::string> difference = translationDifference(text, laidOut))
    return *difference + "\n--- laid out\n" + laidOut;
  if (layOut(laidOut) != laidOut) return "laying out again changes it:\n" + laidOut;
  return "";
}

TEST(Formatter, KeepsEveryFixtureDescriptionsDriverOrFirstError) {
  for (const std::string& description : test::fixtureDescriptions()) {
    EXPECT_EQ(guaranteeFault(description), "") << "--- from\n" << description;
    EXPECT_FALSE(formatDescription(description).refusal) << description;
  }
}

TEST(Formatter, KeepsGeneratedDriversAndLeavesTheDecompiledTextAsItIs) {
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    const std::string description = test::generateDescription(seed);
    EXPECT_EQ(guaranteeFault(description), "") << "seed " << seed << "\n" << description;
    DriverImage image;
    loadDriverBytes(image, translateBytes(description));
    std::string decompiled;
    try {
      decompiled = decompileDriver(image, "seed.drv");
    } catch (const Diagnostic&) {
      continue;  // a driver no description gives back: its refusal is tested with the decompiler
    }
    EXPECT_EQ(layOut(decompiled), decompiled) << "seed " << seed;
  }
}

TEST(Formatter, TellsHowTwoTextsTranslateDifferently) {
  const std::string driver =
      "FONT r\nWIDTH 12\nINITIAL r\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
      "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT a\n";
  const std::string otherWidth =
      "FONT r\nWIDTH 10" + driver.substr(std::string("FONT r\nWIDTH 12").size());
  struct Pair {
    const char* what;
    std::string before, after;
    std::optional<std::string> difference;
  };
  const Pair pairs[] = {
      {"the same driver", driver, "  " + driver, std::nullopt},
      {"the same first error", "INIT ESC\n  init\n", "INIT ESC\ninit\n", std::nullopt},
      {"another driver", driver, otherWidth, "the formatted text translates into another driver"},
      {"another first error", "PRINT\n ON esc\n", "PRINT\n\n ON esc\n",
       "the formatted text stops at another first error: BAD DRIVER in ON command: Unknown "
       "command"},
      {"an error where there was none", driver, "PRINT\n\n ON FF\n" + driver,
       "the formatted text stops at an error: BAD DRIVER in ON command: Unknown command"},
      {"no error where there was one", "PRINT\n\n ON FF\n" + driver, driver,
       "the formatted text translates, where the text stops at an error: BAD DRIVER in ON "
       "command: Unknown command"},
  };
  for (const Pair& pair : pairs)
    EXPECT_EQ(translationDifference(pair.before, pair.after), pair.difference) << pair.what;
}

TEST(Formatter, KeepsTheTextWhereACandidateWouldTranslateOtherwise) {
  // A tab joins the words, so the INIT line becomes an unknown command.
  const Formatted refused = heldToGuarantee(" INIT ESC\n", "\tINIT ESC\n");
  EXPECT_EQ(refused.text, " INIT ESC\n");
  EXPECT_EQ(refused.refusal,
            "the formatted text stops at another first error: BAD DRIVER in \tINIT command: "
            "Unknown command");
  const Formatted kept = heldToGuarantee(" INIT  ESC\n", "INIT ESC\n");
  EXPECT_EQ(kept.text, "INIT ESC\n");
  EXPECT_FALSE(kept.refusal);
}

}  // namespace
}  // namespace prn
