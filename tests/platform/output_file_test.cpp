#include "platform/output_file.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prn {
namespace {

using namespace std::string_literals;

class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(saved_); }

 private:
  mode_t saved_;
};

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "prn_output_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // A test may have made a directory read-only; make everything removable again.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, error)) {
      if (std::filesystem::is_directory(entry.symlink_status(error))) {
        ::chmod(entry.path().c_str(), 0700);
      }
    }
    ::chmod(dir_.c_str(), 0700);
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  static void writeFile(const std::string& file, const std::string& bytes, mode_t mode) {
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
  }
  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static mode_t modeOf(const std::string& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
  }
  static bool exists(const std::string& file) {
    struct stat status;
    return ::lstat(file.c_str(), &status) == 0;
  }
  // Every name in the tree, so a leftover temporary file anywhere shows up.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      names.insert(entry.path().lexically_relative(dir_).string());
    }
    return names;
  }

  std::string dir_;
};

// Binary content: the driver file holds escape sequences, NULs and bytes above 127.
const std::string kDriver =
    "\x1b"
    "E\0\r\n\xff\x80 driver"s;

TEST_F(OutputFileTest, NewFileGetsTheBytesAndTheUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{0, 0666}}) {
    SCOPED_TRACE("umask " + std::to_string(c.umask));
    UmaskGuard guard(c.umask);
    const std::string file = path("new" + std::to_string(c.umask) + ".drv");
    std::optional<OutputFile> output = OutputFile::prepare(file);
    ASSERT_TRUE(output.has_value());
    EXPECT_FALSE(exists(file)) << "prepare must not create the file";
    ASSERT_TRUE(output->commit(kDriver));
    EXPECT_EQ(readFile(file), kDriver);
    EXPECT_EQ(modeOf(file), c.mode);
  }
  EXPECT_EQ(entries().size(), 4u);
}

TEST_F(OutputFileTest, EmptyAndLargeContentsAreWrittenWhole) {
  std::string large(3 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i != large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
  for (const std::string& bytes : {std::string(), large}) {
    const std::string file = path("out" + std::to_string(bytes.size()) + ".drv");
    std::optional<OutputFile> output = OutputFile::prepare(file);
    ASSERT_TRUE(output.has_value());
    ASSERT_TRUE(output->commit(bytes));
    EXPECT_TRUE(readFile(file) == bytes);
  }
}

TEST_F(OutputFileTest, ExistingFileIsReplacedWholeAndKeepsItsMode) {
  // A umask stricter than the file's mode shows the mode is copied, not recomputed.
  UmaskGuard guard(077);
  const std::string file = path("old.drv");
  writeFile(file, "old content that is longer than the new one", 0654);
  std::optional<OutputFile> output = OutputFile::prepare(file);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(readFile(file), "old content that is longer than the new one");
  ASSERT_TRUE(output->commit("new"));
  EXPECT_EQ(readFile(file), "new");
  EXPECT_EQ(modeOf(file), 0654u);
  EXPECT_EQ(entries(), std::set<std::string>{"old.drv"});
}

TEST_F(OutputFileTest, SymbolicLinksStayLinksAndTheirTargetIsReplaced) {
  // link.drv -> sub/hop.drv -> ../real/file.drv: each relative to its own link's directory.
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(path("real").c_str(), 0700), 0);
  writeFile(path("real/file.drv"), "old", 0640);
  ASSERT_EQ(::symlink("sub/hop.drv", path("link.drv").c_str()), 0);
  ASSERT_EQ(::symlink("../real/file.drv", path("sub/hop.drv").c_str()), 0);
  // An absolute link, and a dangling one whose target gets created.
  ASSERT_EQ(::symlink(path("real/file.drv").c_str(), path("absolute.drv").c_str()), 0);
  ASSERT_EQ(::symlink("../real/created.drv", path("sub/dangling.drv").c_str()), 0);

  std::optional<OutputFile> output = OutputFile::prepare(path("link.drv"));
  ASSERT_TRUE(output.has_value());
  ASSERT_TRUE(output->commit(kDriver));
  EXPECT_EQ(readFile(path("real/file.drv")), kDriver);
  EXPECT_EQ(modeOf(path("real/file.drv")), 0640u);

  output = OutputFile::prepare(path("absolute.drv"));
  ASSERT_TRUE(output.has_value());
  ASSERT_TRUE(output->commit("absolute"));
  EXPECT_EQ(readFile(path("real/file.drv")), "absolute");

  output = OutputFile::prepare(path("sub/dangling.drv"));
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(exists(path("real/created.drv")));
  ASSERT_TRUE(output->commit("created"));
  EXPECT_EQ(readFile(path("real/created.drv")), "created");

  for (const char* link : {"link.drv", "sub/hop.drv", "absolute.drv", "sub/dangling.drv"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(path(link))) << link;
  }
  EXPECT_EQ(std::filesystem::read_symlink(path("link.drv")), "sub/hop.drv");
  EXPECT_EQ(std::filesystem::read_symlink(path("sub/hop.drv")), "../real/file.drv");
  EXPECT_EQ(entries(),
            (std::set<std::string>{"absolute.drv", "link.drv", "real", "real/created.drv",
                                   "real/file.drv", "sub", "sub/dangling.drv", "sub/hop.drv"}));
}

TEST_F(OutputFileTest, PrepareRefusesWhatCannotBeADriverFile) {
  writeFile(path("file.drv"), "x", 0644);
  ASSERT_EQ(::mkdir(path("dir").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("dir", path("dirlink").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", path("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", path("loop2").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere/x.drv", path("dangling_into_missing").c_str()), 0);
  const std::set<std::string> before = entries();

  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"empty name", ""},
      {"directory", dir_},
      {"directory with slash", dir_ + "/"},
      {"link to a directory", path("dirlink")},
      {"trailing slash on a new name", path("new.drv/")},
      {"trailing slash on a file", path("file.drv/")},
      {"missing directory", path("missing/new.drv")},
      {"file used as a directory", path("file.drv/new.drv")},
      {"loop of links", path("loop1")},
      {"dangling link into a missing directory", path("dangling_into_missing")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(OutputFile::prepare(c.path).has_value()) << c.what;
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(readFile(path("file.drv")), "x");
}

TEST_F(OutputFileTest, PrepareRefusesWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to read-only files and directories";
  writeFile(path("readonly.drv"), "keep", 0444);
  ASSERT_EQ(::mkdir(path("locked").c_str(), 0500), 0);
  EXPECT_FALSE(OutputFile::prepare(path("readonly.drv")).has_value());
  EXPECT_FALSE(OutputFile::prepare(path("locked/new.drv")).has_value());
  EXPECT_EQ(readFile(path("readonly.drv")), "keep");
  EXPECT_FALSE(exists(path("locked/new.drv")));
}

TEST_F(OutputFileTest, FailedCommitLeavesTargetAndDirectoryAsTheyWere) {
  // A file size limit makes the write of the temporary file fail, for root as well.
  const std::string file = path("old.drv");
  writeFile(file, "old", 0640);
  std::optional<OutputFile> existing = OutputFile::prepare(file);
  std::optional<OutputFile> fresh = OutputFile::prepare(path("new.drv"));
  ASSERT_TRUE(existing.has_value());
  ASSERT_TRUE(fresh.has_value());

  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool existingCommitted = existing->commit(std::string(1000, 'n'));
  const bool freshCommitted = fresh->commit(std::string(1000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(existingCommitted);
  EXPECT_FALSE(freshCommitted);
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(modeOf(file), 0640u);
  EXPECT_EQ(entries(), std::set<std::string>{"old.drv"});
}

TEST_F(OutputFileTest, CommitFailsWhenTheDirectoryBecomesReadOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to a read-only directory";
  writeFile(path("old.drv"), "old", 0644);
  std::optional<OutputFile> output = OutputFile::prepare(path("old.drv"));
  ASSERT_TRUE(output.has_value());
  ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
  EXPECT_FALSE(output->commit("new"));
  ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
  EXPECT_EQ(readFile(path("old.drv")), "old");
  EXPECT_EQ(entries(), std::set<std::string>{"old.drv"});
}

TEST_F(OutputFileTest, PreparedButUncommittedNewFileIsNeverCreated) {
  {
    std::optional<OutputFile> output = OutputFile::prepare(path("never.drv"));
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->path(), path("never.drv"));
  }
  EXPECT_TRUE(entries().empty());
}

TEST(OutputFileDevice, DevicesAreWrittenDirectly) {
  if (!std::filesystem::exists("/dev/null") || !std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/null or /dev/full here";
  }
  std::optional<OutputFile> null = OutputFile::prepare("/dev/null");
  ASSERT_TRUE(null.has_value());
  EXPECT_TRUE(null->commit(kDriver));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // Accepted, since it opens for writing, but every write fails with ENOSPC.
  std::optional<OutputFile> full = OutputFile::prepare("/dev/full");
  ASSERT_TRUE(full.has_value());
  EXPECT_FALSE(full->commit(kDriver));
}

TEST_F(OutputFileTest, FifoIsWrittenToItsReader) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::optional<OutputFile> output = OutputFile::prepare(fifo);
  ASSERT_TRUE(output.has_value());
  ASSERT_TRUE(output->commit(kDriver));
  char buffer[64];
  const ssize_t count = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GE(count, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count)), kDriver);
  EXPECT_EQ(entries(), std::set<std::string>{"pipe"});
}

}  // namespace
}  // namespace prn
