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

}  // namespace
}  // namespace prn
