// Translate, decompile, translate again: the two driver files must be the same bytes. Over
// every fixture description that translates, the example, and thousands of generated ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "decompile/decompiler.h"
#include "decompile/description_generator.h"
#include "e2e/case_file.h"
#include "image/driver_loader.h"
#include "translate/run.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

// What went wrong on the way back, or "" when the second translation gives the same bytes.
std::string roundTripFault(const std::string& driver) {
  DriverImage image;
  loadDriverBytes(image, driver);
  std::string description;
  try {
    description = decompileDriver(image, "round.drv");
    checkWrittenForm(image, driver, "round.drv");
  } catch (const Diagnostic& refusal) {
    return "refused: " + refusal.text();
  }
  try {
    if (translateBytes(description) != driver)
      return "translates into another driver:\n" + description;
  } catch (const Diagnostic& diagnostic) {
    return "does not translate: " + diagnostic.text() + "\n" + description;
  }
  return "";
}

// The description sections of a fixture case.
std::vector<std::string> caseDescriptions(const std::string& text) {
  std::vector<std::string> out;
  for (const test::CaseFile& file : test::parseCase(text).files)
    if (file.kind == "text" || file.kind == "escaped") out.push_back(file.bytes);
  return out;
}

TEST(RoundTrip, EveryFixtureDescriptionThatTranslates) {
  int translated = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(PRN_SOURCE_DIR) / "tests" / "cases")) {
    if (entry.path().extension() != ".case") continue;
    for (const std::string& description : caseDescriptions(test::readFile(entry.path().string()))) {
      std::string driver;
      try {
        driver = translateBytes(description);
      } catch (const Diagnostic&) {
        continue;
      }
      ++translated;
      EXPECT_EQ(roundTripFault(driver), "") << "in " << entry.path();
    }
  }
  EXPECT_GE(translated, 5);  // the fixtures hold several complete drivers
}

TEST(RoundTrip, TheExample) {
  const std::string driver = translateBytes(
      test::readFile((fs::path(PRN_SOURCE_DIR) / "examples" / "dotmatrix.txt").string()));
  EXPECT_EQ(roundTripFault(driver), "");
}

// 3000 seeds in shards, which the test runner can run side by side.
constexpr std::uint64_t kSeedsPerShard = 500;
class GeneratedRoundTrip : public testing::TestWithParam<int> {};

TEST_P(GeneratedRoundTrip, TranslatesAndComesBackTheSame) {
  const std::uint64_t first = 1 + kSeedsPerShard * static_cast<std::uint64_t>(GetParam());
  for (std::uint64_t seed = first; seed < first + kSeedsPerShard; ++seed) {
    const std::string description = test::generateDescription(seed);
    std::string driver;
    try {
      driver = translateBytes(description);
    } catch (const Diagnostic& diagnostic) {
      ADD_FAILURE() << "seed " << seed << " does not translate: " << diagnostic.text() << "\n"
                    << description;
      continue;
    }
    const std::string fault = roundTripFault(driver);
    if (!fault.empty())
      ADD_FAILURE() << "seed " << seed << ": " << fault << "\n--- from\n" << description;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedRoundTrip, testing::Range(0, 6));

TEST(RoundTrip, TheGeneratorIsTheSameForTheSameSeed) {
  EXPECT_EQ(test::generateDescription(77), test::generateDescription(77));
  EXPECT_NE(test::generateDescription(77), test::generateDescription(78));
}

}  // namespace
}  // namespace prn
