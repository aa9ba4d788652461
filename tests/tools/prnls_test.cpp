#include "tools/prnls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace prn {
namespace {

TEST(PrnlsCommandLine, HelpAndVersionAnswerAndAnythingElseRunsTheServer) {
  std::string out, err;
  EXPECT_EQ(prnlsCommandLine({"--version"}, out, err), std::optional<int>(0));
  EXPECT_EQ(out, "prnls (prncomp) " PRN_VERSION "\n");
  out.clear();
  // The first of the two answers, whatever else stands beside it.
  EXPECT_EQ(prnlsCommandLine({"--bogus", "--help", "--version"}, out, err), std::optional<int>(0));
  EXPECT_TRUE(out.starts_with("Usage: prnls\n")) << out;
  EXPECT_NE(out.find("      --version          output version information and exit\n"),
            std::string::npos);
  EXPECT_EQ(err, "");
  // The editors' own arguments, and none, leave the server to run, as they always did.
  out.clear();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--stdio"}, {"--clientProcessId=1"}, {"--", "--help"}})
    EXPECT_EQ(prnlsCommandLine(args, out, err), std::nullopt) << args.size();
  EXPECT_EQ(out + err, "");
}

}  // namespace
}  // namespace prn
