#include "translate/run.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

// A refusal of the writer is a diagnostic of the translation: it names the last command.
TEST(TranslationRun, TheWritersRefusalNamesTheLastCommand) {
  test::DescriptionRun run(test::kMinimalDescription);
  ASSERT_EQ(run.readAll(), "");
  run.t.image.fontTable[0].translation = true;
  EXPECT_EQ(run.attempt([](Translation& t) { writeTranslatedDriver(t); }),
            "BAD DRIVER in ASSIGNMENT command: WRITE TRANSLATION not yet implemented");
}

// A diagnostic names the command it stands in, whether that follows commands of its own kind
// or of another, and a word that is no command only by its length, its case or its last
// characters is named as written.
TEST(TranslationRun, ADiagnosticNamesTheCommandAsWritten) {
  static const struct {
    const char* description;
    const char* diagnostic;
  } kCases[] = {
      {"INIT 1\nINIT 2\nINI 3\n", "BAD DRIVER in INI command: Unknown command"},
      {"INIT 1\nINITX 2\n", "BAD DRIVER in INITX command: Unknown command"},
      {"INIT 1\ninit 2\n", "BAD DRIVER in init command: Unknown command"},
      {"INIT 1\nHORIZONTAX\n", "BAD DRIVER in HORIZONTAX command: Unknown command"},
      {"INIT 1\nINIT 2\nASSIGNMENT x\n",
       "BAD DRIVER in ASSIGNMENT command: Initial font undefined"},
      {"ASSIGNMENT x\n", "BAD DRIVER in ASSIGNMENT command: Initial font undefined"},
      {"INIT 1\nFONT A B\n", "BAD DRIVER in FONT command: Bad font header"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(test::translate(c.description).diagnostic, c.diagnostic) << c.description;
}

}  // namespace
}  // namespace prn
