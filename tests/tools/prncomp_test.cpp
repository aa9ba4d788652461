/*
 * Runs the translator on real files, a description in and a driver out, and checks what becomes of
 * the output file. A failed translation must leave the directory as it was: an old driver keeps
 * its bytes and mode, and neither a new driver nor a temporary file appears. A successful one
 * replaces the bytes but keeps the mode. Most tests write a description, call run(), which returns
 * the text after the banner and sets the status, and then look at the files.
 */
#include "tools/prncomp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "tools/unprivileged.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

class RunFiles : public test::TempDirTest {
 protected:
  // The run's output without its banner.
  std::string run(const std::string& source, const std::string& output, int& status) const {
    std::string out, err;
    CharsetChoice charset;
    status = runPrncomp({source, output}, charset, out, err);
    // The banner ends at the first empty line. Output without one is returned whole, so it still
    // shows up in a failed comparison.
    std::size_t bannerEnd = out.find("\n\n");
    return bannerEnd == std::string::npos ? out : out.substr(bannerEnd + 2);
  }
};

// Descriptions that stop with a diagnostic at different points of the translation.
const char* const kFailingDescriptions[] = {
    "",
    "init A\n",
    "INIT ESC E\nINIT esc\n",
    "PRINT\nPRINT\n",
    "INITIAL nothing\n",
    "LOAD a b\n",
    "FONT a\nFIRST 1\nLAST 2\nPROPORTIONAL 1=2\n",
    "FONT a\nWIDTH 1\nINITIAL a\nASSIGNMENT b\nF9 a\n",
    "SCAN S=1\n",
    "PASS N=0 Q=0\n",
    "GRAPHICS\nMAX 5\n",
    "FONT a\nWIDTH 1\nINITIAL a\n",
};

TEST_F(RunFiles, ExistingDriverSurvivesEveryFailingTranslation) {
  const std::string old = "\x3C\x08 old driver bytes \x3D\x08";
  for (const char* description : kFailingDescriptions) {
    write("d.txt", description);
    write("out.drv", old);
    // With the usual umask of 022 a new file gets 0644, so 0640 reveals a driver that was replaced
    // by a fresh file.
    ASSERT_EQ(::chmod(path("out.drv").c_str(), 0640), 0);
    int status = 0;
    std::string out = run(path("d.txt"), path("out.drv"), status);
    EXPECT_EQ(status, 1) << description;
    EXPECT_TRUE(out.starts_with("BAD DRIVER in ")) << out;
    EXPECT_EQ(read("out.drv"), old) << description;
    struct stat st;
    ASSERT_EQ(::stat(path("out.drv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << description;
    // The two entries are d.txt and out.drv.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "a temporary file was left behind";
  }
}

TEST_F(RunFiles, SuccessfulTranslationKeepsTheModeOfTheDriverItReplaces) {
  write("d.txt", test::kMinimalDescription);
  write("out.drv", "old");
  ASSERT_EQ(::chmod(path("out.drv").c_str(), 0604), 0);
  // The status starts at the value the run must not leave, here 1 and in the failing cases 0, so a
  // run that did not set it would be noticed.
  int status = 1;
  EXPECT_EQ(run(path("d.txt"), path("out.drv"), status), "Driver translated successfully\n");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(read("out.drv").starts_with("\x3C\x08"));
  struct stat st;
  ASSERT_EQ(::stat(path("out.drv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A caller that takes what the run built gets the driver file's bytes only when it asks.
TEST_F(RunFiles, RemainsHoldTheDriverBytesOnlyWhenAsked) {
  write("d.txt", test::kMinimalDescription);
  for (const bool keepDriver : {false, true}) {
    RunRemains remains;
    // The flag has to be set before the run. The image is handed over in both rounds; the flag
    // decides about the driver's bytes alone.
    remains.keepDriver = keepDriver;
    std::string out, err;
    CharsetChoice charset;
    ASSERT_EQ(runPrncomp({path("d.txt"), path("out.drv")}, charset, out, err, &remains), 0);
    EXPECT_EQ(remains.image.fontCount(), 1u);
    EXPECT_EQ(remains.driver, keepDriver ? read("out.drv") : "");
  }
}

TEST_F(RunFiles, FailingTranslationCreatesNoFile) {
  for (const char* description : kFailingDescriptions) {
    write("d.txt", description);
    int status = 0;
    run(path("d.txt"), path("new.drv"), status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "new.drv")) << description;
  }
}

TEST_F(RunFiles, OutputThatCannotBeCreated) {
  write("d.txt", "INIT A\n");
  fs::create_directory(dir_ / "sub");
  int status = 0;
  // A directory, a path below a missing directory and an empty name are refused alike. The message
  // names no command, hence the two spaces after "in".
  for (const std::string& output : {path("sub"), path("missing/out.drv"), std::string()}) {
    EXPECT_EQ(run(path("d.txt"), output, status),
              "BAD DRIVER in  command: Cannot create output file '" + output + "'");
    EXPECT_EQ(status, 1);
  }
}

TEST_F(RunFiles, ReadOnlyDriverIsRefusedAndKept) {
  write("d.txt", "INIT A\n");
  write("out.drv", "old");
  ASSERT_EQ(::chmod(path("out.drv").c_str(), 0444), 0);
  // Other users may search the directory but not write to it. Where the tests do not run as root,
  // the user owns the directory and could put a new file in the old one's place, so the refusal
  // must come from the driver's own mode.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  // The body may run in a child process, where changes to captured variables would be lost, so
  // status and output come back joined in one text.
  EXPECT_EQ(test::asUnprivileged([&] {
              int status = 0;
              const std::string out = run(path("d.txt"), path("out.drv"), status);
              return std::to_string(status) + " " + out;
            }),
            "1 BAD DRIVER in  command: Cannot create output file '" + path("out.drv") + "'");
  EXPECT_EQ(read("out.drv"), "old");
}

TEST_F(RunFiles, DescriptionThatCannotBeOpenedOrRead) {
  fs::create_directory(dir_ / "sub");
  int status = 0;
  EXPECT_EQ(run(path("sub"), path("out.drv"), status),
            "BAD DRIVER in  command: Cannot find printer driver '" + path("sub") + "'");
  // On Linux this file can be opened, but reading from its start fails because nothing is mapped
  // at address 0. That separates "Cannot read" from the "Cannot find" given for a directory.
  if (fs::exists("/proc/self/mem")) {
    EXPECT_EQ(run("/proc/self/mem", path("out.drv"), status),
              "BAD DRIVER in  command: Cannot read printer driver '/proc/self/mem'");
    EXPECT_EQ(status, 1);
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.drv"));
}

TEST_F(RunFiles, WriteFailureIsNoSuccess) {
  write("d.txt", test::kMinimalDescription);
  int status = 0;
  // On Linux /dev/full opens normally and fails on writing. The error therefore comes later than a
  // failure to create the file, and the message names a command.
  EXPECT_EQ(run(path("d.txt"), "/dev/full", status),
            "BAD DRIVER in ASSIGNMENT command: Cannot write output file '/dev/full'");
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace prn
