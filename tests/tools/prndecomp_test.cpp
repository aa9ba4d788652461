#include "tools/prndecomp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

class Prndecomp : public test::TempDirTest {
 protected:
  int run(std::vector<std::string> args) {
    out_.clear();
    err_.clear();
    CharsetChoice charset;
    return runPrndecomp(args, "9.8.7", charset, out_, err_);
  }

  std::string out_, err_;
};

TEST_F(Prndecomp, PrintsTheDescriptionThatTranslatesBack) {
  const std::string driver = translateBytes(test::kMinimalDescription);
  const std::string name = write("m.drv", driver);
  EXPECT_EQ(run({name}), 0);
  EXPECT_EQ(err_, "");
  EXPECT_TRUE(out_.starts_with("; Driver file " + name + ", written back")) << out_;
  EXPECT_EQ(translateBytes(out_), driver);
}

TEST_F(Prndecomp, AcceptsADriverNamedLikeAnOptionAfterTheEndOfOptions) {
  write("--help", translateBytes(test::kMinimalDescription));
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  const int status = run({"--", "--help"});
  fs::current_path(here);
  EXPECT_EQ(status, 0) << err_;
  EXPECT_TRUE(out_.starts_with("; Driver file --help,")) << out_;
}

TEST_F(Prndecomp, AMissingDriverIsReportedAsTheListingDoes) {
  EXPECT_EQ(run({(dir_ / "none.drv").string()}), 1);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "No such printer: '" + (dir_ / "none.drv").string() + "'\n");
}

TEST_F(Prndecomp, TheLoadersMessagesStandAsTheyAre) {
  EXPECT_EQ(run({write("bad.drv", "XY")}), 1);
  EXPECT_EQ(err_, "Bad structure of printer driver file\n");
  std::string truncated = translateBytes(test::kMinimalDescription);
  truncated.pop_back();
  EXPECT_EQ(run({write("short.drv", truncated)}), 1);
  EXPECT_EQ(err_, "Bad driver structure\n");
  EXPECT_EQ(out_, "");
}

TEST_F(Prndecomp, ADriverTheLanguageCannotExpressIsRefusedWithItsReason) {
  std::string driver = translateBytes(test::kMinimalDescription);
  driver[77 + 3] = 0;  // pass 1's WHEN: 0, which no pass line gives
  const std::string name = write("when.drv", driver);
  EXPECT_EQ(run({name}), 1);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "Cannot write driver '" + name +
                      "' as a description: pass 1 has WHEN 0; a pass's WHEN is 1 when not given, "
                      "or 1 to Q, which is 1\n");
}

TEST_F(Prndecomp, AFileWithBytesNoTranslationWritesIsRefused) {
  const std::string name = write("tail.drv", translateBytes(test::kMinimalDescription) + "x");
  EXPECT_EQ(run({name}), 1);
  EXPECT_EQ(err_,
            "Cannot write driver '" + name + "' as a description: 1 byte follows the trailer\n");
}

TEST_F(Prndecomp, HelpAndVersion) {
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_, "prndecomp 9.8.7\n");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(out_.starts_with("Usage: prndecomp DRIVER\n")) << out_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(run({"x.drv", "--version"}), 0);  // an option anywhere answers at once
  EXPECT_EQ(out_, "prndecomp 9.8.7\n");
}

// A wrong command line ends with the status 2, as prncheck's does.
TEST_F(Prndecomp, WrongArgumentsGiveTheShortUsageOnStandardError) {
  const std::string tryHelp = "Try 'prndecomp --help' for more information.\n";
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(err_, "prndecomp: missing driver file\nUsage: prndecomp DRIVER\n" + tryHelp);
  EXPECT_EQ(run({"a", "b"}), 2);
  EXPECT_EQ(err_, "prndecomp: too many operands\nUsage: prndecomp DRIVER\n" + tryHelp);
  EXPECT_EQ(run({"--frobnicate"}), 2);
  EXPECT_EQ(err_, "prndecomp: unrecognized option '--frobnicate'\n" + tryHelp);
  EXPECT_EQ(out_, "");
}

}  // namespace
}  // namespace prn
