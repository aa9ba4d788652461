// Translate, decompile, translate again: the two driver files must be the same bytes. Over
// every fixture description that translates, the example, and thousands of generated ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/format.h"
#include "decompile/decompiler.h"
#include "decompile/description_generator.h"
#include "front/run.h"
#include "image/driver_loader.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

// The description sections of a fixture case: "--- text NAME" lines as they stand, and
// "--- escaped NAME" lines with their escapes and without line ends of their own.
std::vector<std::string> caseDescriptions(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line, kind, body;
  auto close = [&] {
    if (kind == "text" || kind == "escaped") out.push_back(body);
    kind.clear();
    body.clear();
  };
  while (std::getline(lines, line)) {
    if (line.starts_with("---")) {
      close();
      std::istringstream words(line.substr(3));
      words >> kind;
      continue;
    }
    if (kind == "text") {
      body += line + "\n";
    } else if (kind == "escaped") {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
          body += line[i];
          continue;
        }
        const char c = line[++i];
        if (c == 'n')
          body += '\n';
        else if (c == 'r')
          body += '\r';
        else if (c == 't')
          body += '\t';
        else if (c == 'x' && i + 2 < line.size()) {
          body += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else
          body += c;
      }
    }
  }
  close();
  return out;
}

TEST(RoundTrip, EveryFixtureDescriptionThatTranslates) {
  int translated = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(PRN_SOURCE_DIR) / "tests" / "cases")) {
    if (entry.path().extension() != ".case") continue;
    for (const std::string& description : caseDescriptions(readFile(entry.path()))) {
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
  const std::string driver =
      translateBytes(readFile(fs::path(PRN_SOURCE_DIR) / "examples" / "dotmatrix.txt"));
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
