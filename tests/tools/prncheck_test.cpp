#include "tools/prncheck.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace prn {
namespace {

class PrncheckRun : public test::TempDirTest {
 protected:
  int run(const std::vector<std::string>& args) {
    out.clear();
    err.clear();
    CharsetChoice charset;
    return runPrncheck(args, charset, out, err);
  }

  std::string out, err;
};

TEST_F(PrncheckRun, CleanFilesAreSilentAndAnyErrorFailsTheRun) {
  std::string good = write("good.txt", std::string(test::kMinimalDescription));
  std::string bad = write("bad.txt", "init\n");
  EXPECT_EQ(run({good, good}), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run({bad, good}), 1);
  EXPECT_TRUE(out.starts_with(bad + ":1:1: error: Unknown command (in init command)\n")) << out;
  EXPECT_EQ(out.find(good), std::string::npos);
  EXPECT_EQ(err, "");
}

TEST_F(PrncheckRun, WarningsAlonePassAndEachFileReportsItsFirstError) {
  std::string warned = write("warned.txt", "INIT 300\n" + std::string(test::kMinimalDescription));
  std::string twice = write("twice.txt", "init\nvertical\n");
  EXPECT_EQ(run({warned}), 0);
  EXPECT_TRUE(out.starts_with(warned + ":1:6: warning: ")) << out;
  EXPECT_EQ(run({twice, twice}), 1);
  std::string one = twice + ":1:1: error: Unknown command (in init command)\n";
  EXPECT_EQ(out.find(one), 0u) << out;
  EXPECT_NE(out.find(one, 1), std::string::npos) << out;
  EXPECT_EQ(out.find("vertical"), std::string::npos) << out;
}

TEST_F(PrncheckRun, FilesThatCannotBeOpenedAreErrors) {
  std::string missing = (dir_ / "missing.txt").string();
  EXPECT_EQ(run({missing}), 1);
  EXPECT_EQ(out, missing + ": error: Cannot find printer driver '" + missing + "'\n");
  EXPECT_EQ(run({dir_.string()}), 1);
  EXPECT_EQ(out, dir_.string() + ": error: Cannot find printer driver '" + dir_.string() + "'\n");
}

TEST_F(PrncheckRun, HelpVersionAndWrongCommandLines) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(out.starts_with("Usage: prncheck FILE...\n")) << out;
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out, "prncheck (prncomp) " PRN_VERSION "\n");
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "prncheck: missing file operand\nTry 'prncheck --help' for more information.\n");
  EXPECT_EQ(run({"-x"}), 2);
  EXPECT_EQ(err,
            "prncheck: unrecognized option '-x'\nTry 'prncheck --help' for more information.\n");
  // After "--" every argument is a file, even one that looks like an option.
  EXPECT_EQ(run({"--", "--help"}), 1);
  EXPECT_EQ(out, "--help: error: Cannot find printer driver '--help'\n");
}

}  // namespace
}  // namespace prn
