#include "tools/prndecomp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support.h"
#include "translate/run.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

class Prndecomp : public test::TempDirTest {
 protected:
  // Both texts are emptied first, so expectations concern the latest run alone. The version is
  // passed in by the caller, which lets the tests use a made-up one.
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
  // The whole output is translated, header line included, so that header has to be a valid comment
  // of the language.
  EXPECT_EQ(translateBytes(out_), driver);
}

TEST_F(Prndecomp, AcceptsADriverNamedLikeAnOptionAfterTheEndOfOptions) {
  write("--help", translateBytes(test::kMinimalDescription));
  // The operand must be exactly --help, with no directory in front, so the process moves into the
  // test's directory. It moves back before the checks, as the working directory is shared by the
  // whole process.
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
  // One byte too few gets a different message from a file that is wrong from its first bytes.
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
  // This is not one of the loader's messages: the driver loads, but no description would translate
  // to these bytes, so the text names the file and the value at fault.
  EXPECT_EQ(err_, "Cannot write driver '" + name +
                      "' as a description: pass 1 has WHEN 0; a pass's WHEN is 1 when not given, "
                      "or 1 to Q, which is 1\n");
}

// The driver in front is intact, but a description has no place for the extra byte, and
// translating it back would lose it.
TEST_F(Prndecomp, AFileWithBytesNoTranslationWritesIsRefused) {
  const std::string name = write("tail.drv", translateBytes(test::kMinimalDescription) + "x");
  EXPECT_EQ(run({name}), 1);
  EXPECT_EQ(err_,
            "Cannot write driver '" + name + "' as a description: 1 byte follows the trailer\n");
}

// Bytes after the trailer are counted only so far: a count that reaches the bound says so.
TEST_F(Prndecomp, BytesAfterTheTrailerAreCountedUpToABound) {
  const std::string driver = translateBytes(test::kMinimalDescription);
  struct Case {
    std::size_t tail;
    std::string reason;
  };
  // Counting stops at 65536, so from there on the tool cannot tell whether more follows: 65535 is
  // reported exactly, while 65536, 65537 and 3145728 all read "at least 65536".
  const Case cases[] = {
      {65535, "65535 bytes follow the trailer"},
      {65536, "at least 65536 bytes follow the trailer"},
      {65537, "at least 65536 bytes follow the trailer"},
      {std::size_t{3} << 20, "at least 65536 bytes follow the trailer"},
  };
  for (const Case& c : cases) {
    const std::string name = write("tail.drv", driver + std::string(c.tail, 'y'));
    EXPECT_EQ(run({name}), 1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "Cannot write driver '" + name + "' as a description: " + c.reason + "\n");
  }
}

// A driver followed by an endless stream, as "(cat x.drv; yes) | prndecomp -" gives it: the run
// ends, and stops reading, which the writer sees as the pipe's reader gone.
TEST_F(Prndecomp, ADriverFollowedByAnEndlessStreamIsRefused) {
  const std::string fifo = path("endless");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string driver = translateBytes(test::kMinimalDescription);
  constexpr std::uint64_t kEnough = std::uint64_t{256} << 20;  // a run that reads on ends, wrong
  std::uint64_t written = 0;
  // Opening a FIFO for writing waits until a reader opens it, so the writer needs a thread of its
  // own beside run().
  std::thread writer([&] {
    // A write to a pipe without reader fails with EPIPE once its SIGPIPE is held back here.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask holds for this thread alone, which is enough: the SIGPIPE of a failed write goes to
    // the thread that wrote.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    std::string chunk = driver;
    const std::string yes(64 * 1024, 'y');
    while (written < kEnough) {
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      written += static_cast<std::uint64_t>(n);
      // A pipe may take part of a chunk. The remainder is sent before the filler, so the driver
      // arrives whole; after that the filler repeats.
      chunk = n == static_cast<ssize_t>(chunk.size()) ? yes : chunk.substr(n);
    }
    ::close(fd);
  });
  EXPECT_EQ(run({fifo}), 1);
  // The count is a plain integer shared with the writer, so it may be read only after the join.
  writer.join();
  EXPECT_EQ(err_, "Cannot write driver '" + fifo +
                      "' as a description: at least 65536 bytes follow the trailer\n");
  // Staying below the limit shows that a failed write ended the loop, not the limit itself.
  EXPECT_LT(written, kEnough);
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
