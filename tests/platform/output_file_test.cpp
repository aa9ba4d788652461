#include "platform/output_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include "platform/text_input.h"
#include "tools/unprivileged.h"

namespace prn {
namespace {

using namespace std::string_literals;
using Outcome = OutputFile::Outcome;

class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(saved_); }

 private:
  mode_t saved_;
};

// The ids a test gives the unprivileged user it acts as when the tests run as root: a member
// of the shared group "drivers", and someone else. No account is needed for them.
constexpr uid_t kMember = 47110;
constexpr gid_t kMemberGroup = 47110;
constexpr gid_t kDrivers = 47111;
constexpr uid_t kOtherUser = 47112;

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct stat statusOf(const std::string& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return status;
}

mode_t modeOf(const std::string& file) {
  return statusOf(file).st_mode & 07777;
}

std::string outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Written:
      return "written";
    case Outcome::Failed:
      return "failed";
    case Outcome::FailedUnreserved:
      return "failed unreserved";
  }
  return "?";
}

// Prepares and commits, and says how it went.
std::string commitReport(const std::string& file, std::string_view bytes) {
  const std::optional<OutputFile> output = OutputFile::prepare(file);
  return output ? outcomeName(output->commit(bytes)) : "refused";
}

std::string commitReport(const std::string& file, const FileContent& content) {
  const std::optional<OutputFile> output = OutputFile::prepare(file);
  return output ? outcomeName(output->commit(content)) : "refused";
}

// In a child: takes the member's identity, with "drivers" among its groups.
bool becomeMember() {
  const gid_t groups[] = {kDrivers};
  return ::setgroups(1, groups) == 0 && ::setgid(kMemberGroup) == 0 && ::setuid(kMember) == 0;
}

// `body` as an unprivileged user: as the member in a child when the tests run as root, else as
// the user running them.
std::string asUnprivileged(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  return test::inChild([&] { return becomeMember() ? body() : "cannot become the member"; });
}

// Makes the kernel answer `error` to system call `number`, in this process and the programs it
// starts: to every call, or with `argument`, only to those whose argument of that index has a
// bit of `mask` set. That is how a program sees a kernel or file system without the feature.
bool refuseSystemCall(int number, int error,
                      std::optional<std::pair<int, std::uint32_t>> argument = {}) {
#if defined(__x86_64__)
  constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 0, 0),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 0),
  };
  if (argument) {
    // The low half of the argument, on these little-endian machines.
    program.push_back(
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                 static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                            8 * static_cast<unsigned>(argument->first))));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, argument->second, 0, 0));
  }
  program.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(error)));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  // Every test that does not match jumps to the last instruction.
  const std::size_t allow = program.size() - 1;
  for (std::size_t i = 0; i != program.size(); ++i) {
    if (BPF_CLASS(program[i].code) == BPF_JMP)
      program[i].jf = static_cast<std::uint8_t>(allow - i - 1);
  }
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A file system that refuses unnamed files (O_TMPFILE), as some do.
bool refuseUnnamedFiles() {
  return refuseSystemCall(SYS_openat, EOPNOTSUPP,
                          std::pair{2, static_cast<std::uint32_t>(O_TMPFILE & ~O_DIRECTORY)});
}

// Limits the size of every file this process writes; SIGXFSZ is ignored so that the write
// fails instead of ending the process. Restored by the destructor.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  struct rlimit saved_;
  void (*previous_)(int);
};

// The three ways a driver is written: into an unnamed temporary file, into a named one where
// the system refuses unnamed files, and in place over a driver with a second name.
struct WritingWay {
  const char* what;
  bool refuseUnnamed;
  bool hardLinked;
};
constexpr WritingWay kWritingWays[] = {
    {"unnamed temporary file", false, false},
    {"named temporary file", true, false},
    {"in place", false, true},
};

// Content made in `count` pieces of `pieceSize` bytes, each byte telling its offset apart from
// its neighbours', so that a piece lost, doubled or out of place shows. `made` counts the
// pieces handed on, over every pass.
class PiecedContent final : public FileContent {
 public:
  PiecedContent(std::size_t count, std::size_t pieceSize) : count_(count), pieceSize_(pieceSize) {}
  std::size_t size() const override { return count_ * pieceSize_; }
  bool writeTo(const Write& write) const override {
    for (std::size_t piece = 0; piece != count_; ++piece) {
      ++made;
      if (!write(bytes(piece * pieceSize_, pieceSize_))) return false;
    }
    return true;
  }
  std::string whole() const { return bytes(0, size()); }

  mutable int made = 0;

 private:
  static std::string bytes(std::size_t from, std::size_t count) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i != count; ++i)
      text[i] = static_cast<char>((from + i) * 7 + (from + i) / 251);
    return text;
  }
  std::size_t count_, pieceSize_;
};

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "prn_output_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Open to the unprivileged user some tests act as.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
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
    ASSERT_EQ(output->commit(kDriver), Outcome::Written);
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
    ASSERT_EQ(output->commit(bytes), Outcome::Written);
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
  ASSERT_EQ(output->commit("new"), Outcome::Written);
  EXPECT_EQ(readFile(file), "new");
  EXPECT_EQ(modeOf(file), 0654u);
  EXPECT_EQ(entries(), std::set<std::string>{"old.drv"});
}

// A name SIGKILL left behind, that of a process that is gone, goes with the next replacement;
// a running process's name and names of other shapes stay.
TEST_F(OutputFileTest, TemporaryNamesOfKilledRunsAreRemovedByTheNext) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const pid_t running = ::fork();
  if (running == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(running, 0);
  const std::string file = path("old.drv");
  writeFile(file, "old", 0644);
  const std::string left = ".old.drv." + std::to_string(gone) + ".0.tmp";
  const std::string alive = ".old.drv." + std::to_string(running) + ".3.tmp";
  for (const std::string& name : {left, alive, std::string(".old.drv.x.0.tmp"),
                                  ".other.drv." + std::to_string(gone) + ".0.tmp"})
    writeFile(path(name), "partial", 0600);
  std::optional<OutputFile> output = OutputFile::prepare(file);
  ASSERT_TRUE(output.has_value());
  ASSERT_EQ(output->commit("new"), Outcome::Written);
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  EXPECT_EQ(entries(), (std::set<std::string>{"old.drv", alive, ".old.drv.x.0.tmp",
                                              ".other.drv." + std::to_string(gone) + ".0.tmp"}));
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
  ASSERT_EQ(output->commit(kDriver), Outcome::Written);
  EXPECT_EQ(readFile(path("real/file.drv")), kDriver);
  EXPECT_EQ(modeOf(path("real/file.drv")), 0640u);

  output = OutputFile::prepare(path("absolute.drv"));
  ASSERT_TRUE(output.has_value());
  ASSERT_EQ(output->commit("absolute"), Outcome::Written);
  EXPECT_EQ(readFile(path("real/file.drv")), "absolute");

  output = OutputFile::prepare(path("sub/dangling.drv"));
  ASSERT_TRUE(output.has_value());
  EXPECT_FALSE(exists(path("real/created.drv")));
  ASSERT_EQ(output->commit("created"), Outcome::Written);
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

TEST_F(OutputFileTest, TheDescriptionIsNeverItsOwnOutput) {
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
  writeFile(path("d.txt"), "FONT roman\n", 0644);
  writeFile(path("copy.txt"), "FONT roman\n", 0644);
  ASSERT_EQ(::symlink("d.txt", path("link.drv").c_str()), 0);
  ASSERT_EQ(::symlink("sub/../link.drv", path("chain.drv").c_str()), 0);
  ASSERT_EQ(::link(path("d.txt").c_str(), path("sub/hard.drv").c_str()), 0);
  const std::unique_ptr<RawInput> source = openInputFile(path("d.txt"));
  ASSERT_NE(source, nullptr);

  const struct {
    const char* what;
    std::string output;
  } sameFile[] = {
      {"the same name", path("d.txt")},
      {"another path to it", dir_ + "/./sub/../d.txt"},
      {"a symbolic link to it", path("link.drv")},
      {"a chain of links to it", path("chain.drv")},
      {"a hard link to it", path("sub/hard.drv")},
  };
  for (const auto& c : sameFile) {
    EXPECT_FALSE(OutputFile::prepare(c.output, source.get()).has_value()) << c.what;
  }
  // Seen through a link itself, the description is still the same file.
  const std::unique_ptr<RawInput> throughLink = openInputFile(path("link.drv"));
  ASSERT_NE(throughLink, nullptr);
  EXPECT_FALSE(OutputFile::prepare(path("sub/hard.drv"), throughLink.get()).has_value());

  // A file with the same bytes is another file, and bytes from memory have no file at all.
  EXPECT_TRUE(OutputFile::prepare(path("copy.txt"), source.get()).has_value());
  MemoryInput memory("FONT roman\n");
  EXPECT_TRUE(OutputFile::prepare(path("d.txt"), &memory).has_value());
  EXPECT_EQ(readFile(path("d.txt")), "FONT roman\n");
}

TEST_F(OutputFileTest, PrepareRefusesWithoutWritePermission) {
  writeFile(path("readonly.drv"), "keep", 0444);
  ASSERT_EQ(::mkdir(path("locked").c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path("readonly.drv").c_str(), kMember, kMemberGroup), 0);
    ASSERT_EQ(::chown(path("locked").c_str(), kMember, kMemberGroup), 0);
  }
  EXPECT_EQ(asUnprivileged([&] {
              return commitReport(path("readonly.drv"), "new") + ", " +
                     commitReport(path("locked/new.drv"), "new");
            }),
            "refused, refused");
  EXPECT_EQ(readFile(path("readonly.drv")), "keep");
  EXPECT_FALSE(exists(path("locked/new.drv")));
}

TEST_F(OutputFileTest, WritableDriverInAReadOnlyDirectoryIsWrittenInPlace) {
  ASSERT_EQ(::mkdir(path("shared").c_str(), 0755), 0);
  const std::string file = path("shared/old.drv");
  writeFile(file, "old bytes, more of them than the new ones", 0644);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), kMember, kMemberGroup), 0);
  }
  ASSERT_EQ(::chmod(path("shared").c_str(), 0555), 0);
  const ino_t inode = statusOf(file).st_ino;
  EXPECT_EQ(asUnprivileged([&] { return commitReport(file, kDriver); }), "written");
  EXPECT_EQ(readFile(file), kDriver);
  EXPECT_EQ(statusOf(file).st_ino, inode);
  EXPECT_EQ(modeOf(file), 0644u);
  EXPECT_EQ(entries(), (std::set<std::string>{"shared", "shared/old.drv"}));
}

TEST_F(OutputFileTest, OwnerGroupAndModeAreKept) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "laying out files of other owners and acting as another user needs root";
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t directoryMode;
    bool byMember;  // translated by the member of "drivers", else by root
  } cases[] = {
      {"root's driver of the group, by a member", 0, kDrivers, 0664, 0775, true},
      {"the member's own driver of the group", kMember, kDrivers, 0640, 0775, true},
      {"someone's writable driver in a sticky directory", kOtherUser, kOtherUser, 0666, 01777,
       true},
      {"a user's driver, by root", kMember, kMemberGroup, 0604, 0755, false},
      {"a set-group-id driver, by root", kOtherUser, kDrivers, 02664, 0755, false},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string directory = path(std::to_string(++number));
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(::chown(directory.c_str(), 0, kDrivers), 0);
    ASSERT_EQ(::chmod(directory.c_str(), c.directoryMode), 0);
    const std::string file = directory + "/out.drv";
    writeFile(file, "old", 0600);
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    const std::function<std::string()> commit = [&] { return commitReport(file, kDriver); };
    EXPECT_EQ(c.byMember ? asUnprivileged(commit) : commit(), "written");
    EXPECT_EQ(readFile(file), kDriver);
    const struct stat after = statusOf(file);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(OutputFileTest, HardLinkedDriverKeepsItsLinks) {
  ASSERT_EQ(::mkdir(path("elsewhere").c_str(), 0755), 0);
  const std::string file = path("out.drv");
  writeFile(file, "old driver", 0640);
  ASSERT_EQ(::link(file.c_str(), path("elsewhere/same.drv").c_str()), 0);
  for (const std::string& bytes : {kDriver + kDriver, "short"s}) {
    EXPECT_EQ(commitReport(file, bytes), "written");
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(readFile(path("elsewhere/same.drv")), bytes);
    EXPECT_EQ(statusOf(file).st_nlink, 2u);
    EXPECT_EQ(modeOf(file), 0640u);
  }
  EXPECT_EQ(entries(), (std::set<std::string>{"elsewhere", "elsewhere/same.drv", "out.drv"}));
}

// A POSIX ACL as the kernel stores it in system.posix_acl_access or _default: a version word,
// then entries of a tag, permissions and an id, in the order of their tags.
std::string aclBytes(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries) {
  std::string bytes("\x02\x00\x00\x00", 4);
  const auto put = [&](std::uint64_t value, int size) {
    for (int i = 0; i != size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return bytes;
}
constexpr std::uint16_t kUserObject = 0x01, kNamedUser = 0x02, kGroupObject = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::optional<std::string> attribute(const std::string& file, const char* name) {
  char value[256];
  const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

TEST_F(OutputFileTest, ExtendedAttributesAndAclsAreKept) {
  const std::string file = path("out.drv");
  writeFile(file, "old", 0640);
  const std::string acl = aclBytes({{kUserObject, 6, kNoId},
                                    {kNamedUser, 4, kMember},
                                    {kGroupObject, 4, kNoId},
                                    {kMask, 4, kNoId},
                                    {kOther, 0, kNoId}});
  if (::setxattr(file.c_str(), "user.origin", "by hand", 7, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << dir_ << " keeps no user attributes or ACLs";
  const std::optional<std::string> storedAcl = attribute(file, "system.posix_acl_access");
  const mode_t mode = modeOf(file);
  // A default ACL of the directory, which a new file inherits and the old one never had.
  const std::string inherited = aclBytes({{kUserObject, 7, kNoId},
                                          {kNamedUser, 7, kOtherUser},
                                          {kGroupObject, 5, kNoId},
                                          {kMask, 7, kNoId},
                                          {kOther, 5, kNoId}});
  ASSERT_EQ(::setxattr(path("").c_str(), "system.posix_acl_default", inherited.data(),
                       inherited.size(), 0),
            0);
  writeFile(path("plain.drv"), "old", 0644);
  ASSERT_EQ(::removexattr(path("plain.drv").c_str(), "system.posix_acl_access"), 0);

  EXPECT_EQ(commitReport(file, kDriver), "written");
  EXPECT_EQ(commitReport(path("plain.drv"), kDriver), "written");
  EXPECT_EQ(readFile(file), kDriver);
  EXPECT_EQ(attribute(file, "user.origin"), "by hand");
  EXPECT_EQ(attribute(file, "system.posix_acl_access"), storedAcl);
  EXPECT_EQ(modeOf(file), mode);
  EXPECT_EQ(attribute(path("plain.drv"), "system.posix_acl_access"), std::nullopt);
  EXPECT_EQ(modeOf(path("plain.drv")), 0644u);
  EXPECT_EQ(entries(), (std::set<std::string>{"out.drv", "plain.drv"}));
}

TEST_F(OutputFileTest, FailedCommitLeavesTargetAndDirectoryAsTheyWere) {
  // A file size limit makes the write of the temporary file fail, for root as well.
  const std::string file = path("old.drv");
  writeFile(file, "old", 0640);
  std::optional<OutputFile> existing = OutputFile::prepare(file);
  std::optional<OutputFile> fresh = OutputFile::prepare(path("new.drv"));
  ASSERT_TRUE(existing.has_value());
  ASSERT_TRUE(fresh.has_value());
  Outcome existingCommitted, freshCommitted;
  {
    FileSizeLimit limit(16);
    existingCommitted = existing->commit(std::string(1000, 'n'));
    freshCommitted = fresh->commit(std::string(1000, 'n'));
  }
  EXPECT_EQ(existingCommitted, Outcome::Failed);
  EXPECT_EQ(freshCommitted, Outcome::Failed);
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(modeOf(file), 0640u);
  EXPECT_EQ(entries(), std::set<std::string>{"old.drv"});
}

TEST_F(OutputFileTest, RefusedReservationInPlaceLeavesTheOldBytes) {
  // Hard-linked, so that the bytes must go into the file itself.
  const std::string file = path("old.drv");
  writeFile(file, "old", 0640);
  ASSERT_EQ(::link(file.c_str(), path("link.drv").c_str()), 0);
  {
    FileSizeLimit limit(16);
    EXPECT_EQ(commitReport(file, std::string(1000, 'n')), "failed");
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(statusOf(file).st_nlink, 2u);
  EXPECT_EQ(entries(), (std::set<std::string>{"link.drv", "old.drv"}));
}

TEST_F(OutputFileTest, FullFileSystemRefusesTheReservationBeforeTheOldBytesAreTouched) {
  const std::string mountPoint = path("small");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
  // A file system of its own, of a fixed size, seen only by the child.
  const std::string report = test::inChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("prn_small", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
      return "skip";
    const std::string file = mountPoint + "/old.drv";
    const std::string old(100 * 1024, 'o');
    std::ofstream(file, std::ios::binary) << old;
    if (::link(file.c_str(), (mountPoint + "/link.drv").c_str()) != 0) return "no link";
    // Room for the old driver, not for one twice as large beside or over it.
    const std::string outcome = commitReport(file, std::string(300 * 1024, 'n'));
    return outcome + (readFile(file) == old ? ", old bytes kept" : ", old bytes lost");
  });
  if (report == "skip") GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(report, "failed, old bytes kept");
}

TEST_F(OutputFileTest, InPlaceWriteWithoutReservationIsToldApart) {
  const std::string file = path("old.drv");
  writeFile(file, "old", 0640);
  ASSERT_EQ(::link(file.c_str(), path("link.drv").c_str()), 0);
  // A kernel without fallocate: no space can be reserved, so a write that then fails says so.
  const std::string report = test::inChild([&]() -> std::string {
    if (!refuseSystemCall(SYS_fallocate, ENOSYS)) return "skip";
    const std::string written = commitReport(file, kDriver);
    FileSizeLimit limit(16);
    return written + ", " + commitReport(file, std::string(1000, 'n'));
  });
  if (report == "skip") GTEST_SKIP() << "no seccomp filter on this machine";
  EXPECT_EQ(report, "written, failed unreserved");
}

TEST_F(OutputFileTest, NamedTemporaryFileWhereUnnamedOnesAreRefused) {
  const std::string file = path("old.drv");
  writeFile(file, "old", 0604);
  const std::string report = test::inChild([&]() -> std::string {
    if (!refuseUnnamedFiles()) return "skip";
    if (::open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0) return "still unnamed";
    return commitReport(file, kDriver) + ", " + commitReport(path("new.drv"), kDriver);
  });
  if (report == "skip") GTEST_SKIP() << "no seccomp filter on this machine";
  EXPECT_EQ(report, "written, written");
  EXPECT_EQ(readFile(file), kDriver);
  EXPECT_EQ(modeOf(file), 0604u);
  EXPECT_EQ(readFile(path("new.drv")), kDriver);
  EXPECT_EQ(entries(), (std::set<std::string>{"new.drv", "old.drv"}));
}

// Content made piece by piece, more than one write call of it, reaches the file whole in every
// way of writing: over an old driver and as a new one.
TEST_F(OutputFileTest, ContentInPiecesIsWrittenWholeInEveryWay) {
  const PiecedContent content(5, 100 * 1024 + 3);
  for (const WritingWay& way : kWritingWays) {
    SCOPED_TRACE(way.what);
    std::set<std::string> expected = {"new.drv", "out.drv"};
    writeFile(path("out.drv"), kDriver, 0640);
    if (way.hardLinked) {
      ASSERT_EQ(::link(path("out.drv").c_str(), path("link.drv").c_str()), 0);
      expected.insert("link.drv");
    }
    const std::string report = test::inChild([&]() -> std::string {
      if (way.refuseUnnamed && !refuseUnnamedFiles()) return "skip";
      return commitReport(path("out.drv"), content) + ", " + commitReport(path("new.drv"), content);
    });
    if (report == "skip") continue;  // no seccomp filter on this machine
    EXPECT_EQ(report, "written, written");
    EXPECT_TRUE(readFile(path("out.drv")) == content.whole());
    EXPECT_TRUE(readFile(path("new.drv")) == content.whole());
    EXPECT_EQ(modeOf(path("out.drv")), 0640u);
    EXPECT_EQ(entries(), expected);
    ::unlink(path("link.drv").c_str());
    ::unlink(path("new.drv").c_str());
  }
}

// A write that fails once the first piece is in the new file: no more pieces are made, the
// reason is told, and the old driver and the directory stay as they were. In place, the space
// is refused before the first piece.
TEST_F(OutputFileTest, FailureAfterTheFirstPieceLeavesTheOldDriver) {
  const PiecedContent content(5, 100 * 1024);
  for (const WritingWay& way : kWritingWays) {
    SCOPED_TRACE(way.what);
    std::set<std::string> expected = {"out.drv"};
    writeFile(path("out.drv"), kDriver, 0640);
    if (way.hardLinked) {
      ASSERT_EQ(::link(path("out.drv").c_str(), path("link.drv").c_str()), 0);
      expected.insert("link.drv");
    }
    const std::string report = test::inChild([&]() -> std::string {
      if (way.refuseUnnamed && !refuseUnnamedFiles()) return "skip";
      const FileSizeLimit limit(150 * 1024);
      std::string told;
      for (const char* name : {"out.drv", "new.drv"}) {
        const std::optional<OutputFile> output = OutputFile::prepare(path(name));
        if (!output) return "refused";
        std::string reason;
        content.made = 0;
        const Outcome outcome = output->commit(content, &reason);
        told += outcomeName(outcome) + " (" + reason + ") after " + std::to_string(content.made) +
                " pieces; ";
      }
      return told;
    });
    if (report == "skip") continue;  // no seccomp filter on this machine
    EXPECT_EQ(report, std::string(way.hardLinked ? "failed (File too large) after 0 pieces; "
                                                 : "failed (File too large) after 2 pieces; ") +
                          "failed (File too large) after 2 pieces; ");
    EXPECT_EQ(readFile(path("out.drv")), kDriver);
    EXPECT_EQ(modeOf(path("out.drv")), 0640u);
    EXPECT_EQ(entries(), expected);
    ::unlink(path("link.drv").c_str());
  }
}

// A file system that fills up once the first piece of the new driver is in: the old one stays.
TEST_F(OutputFileTest, FullFileSystemAfterTheFirstPieceLeavesTheOldDriver) {
  const std::string mountPoint = path("small");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
  const std::string report = test::inChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("prn_small", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
      return "skip";
    const std::string file = mountPoint + "/old.drv";
    const std::string old(100 * 1024, 'o');
    std::ofstream(file, std::ios::binary) << old;
    // Room beside the old driver for the first piece, not for all three.
    const PiecedContent content(3, 100 * 1024);
    const std::string outcome = commitReport(file, content);
    const int made = content.made;
    DIR* directory = ::opendir(mountPoint.c_str());
    int names = 0;
    while (const dirent* entry = ::readdir(directory)) names += entry->d_name[0] != '.';
    ::closedir(directory);
    return outcome + ", " + std::to_string(made) + " pieces" +
           (readFile(file) == old ? ", old bytes kept" : ", old bytes lost") + ", " +
           std::to_string(names) + " name";
  });
  if (report == "skip") GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(report, "failed, 2 pieces, old bytes kept, 1 name");
}

// Writers that start together on one driver, half of them with a large driver and half with
// a small one: as each round ends, the driver is one of the two, whole, and nothing else is
// left. A hard-linked driver is written in place, under both of its names; one with no other
// name is also made anew.
TEST_F(OutputFileTest, ConcurrentCommitsLeaveOneWholeDriver) {
  std::string large(300 * 1024, '\0'), small(70 * 1024, '\0');
  for (std::size_t i = 0; i != large.size(); ++i) large[i] = static_cast<char>('A' + i % 23);
  for (std::size_t i = 0; i != small.size(); ++i) small[i] = static_cast<char>('a' + i % 19);
  constexpr int kWriters = 20, kRounds = 16;
  for (const WritingWay& way : kWritingWays) {
    SCOPED_TRACE(way.what);
    std::set<std::string> expected = {"out.drv"};
    writeFile(path("out.drv"), "old", 0644);
    if (way.hardLinked) {
      ASSERT_EQ(::link(path("out.drv").c_str(), path("link.drv").c_str()), 0);
      expected.insert("link.drv");
    }
    for (int round = 0; round != kRounds; ++round) {
      // Every other round the writers race to make the driver, where it has no other name.
      if (!way.hardLinked && round % 2 == 1) {
        ASSERT_EQ(::unlink(path("out.drv").c_str()), 0);
      }
      // Every writer waits at the gate until the parent closes it, so that they start together.
      int gate[2];
      ASSERT_EQ(::pipe(gate), 0);
      std::vector<pid_t> writers;
      for (int writer = 0; writer != kWriters; ++writer) {
        const pid_t pid = ::fork();
        if (pid == 0) {
          ::close(gate[1]);
          if (way.refuseUnnamed && !refuseUnnamedFiles()) ::_exit(2);
          char byte;
          if (::read(gate[0], &byte, 1) != 0) ::_exit(3);
          const std::string name = way.hardLinked && writer % 4 >= 2 ? "link.drv" : "out.drv";
          const std::optional<OutputFile> output = OutputFile::prepare(path(name));
          ::_exit(output && output->commit(writer % 2 ? large : small) == Outcome::Written ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
      }
      ::close(gate[0]);
      ::close(gate[1]);
      int failed = 0;
      for (const pid_t pid : writers) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
      }
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_EQ(failed, 0);
      const std::string now = readFile(path("out.drv"));
      ASSERT_TRUE(now == large || now == small) << now.size() << " bytes";
      if (way.hardLinked) {
        ASSERT_TRUE(readFile(path("link.drv")) == now);
      }
      ASSERT_EQ(entries(), expected);
    }
    ::unlink(path("link.drv").c_str());
  }
}

#ifdef PRN_PRNCOMP
// A description whose driver is some hundred kilobytes, so that a run spends a fair part of
// its time writing it: 1000 INIT sequences of 200 bytes each, then the smallest whole driver.
std::string largeDescription() {
  std::string text;
  for (int line = 0; line != 1000; ++line) {
    text += "INIT";
    for (int code = 0; code != 200; ++code) text += ' ' + std::to_string((line + code) % 200 + 1);
    text += '\n';
  }
  return text +
         "FONT roman\nWIDTH 12\nINITIAL roman\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
         "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n";
}

// The signals that end a process unless it catches them, the run's and the test's own among
// them; each run starts with their default actions.
constexpr int kSignalsThatEndARun[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGPROF, SIGXCPU, SIGXFSZ, SIGVTALRM};

// Starts prncomp on d.txt and out.drv in `directory`, with the default signal actions and
// nothing held off, with unnamed files refused when asked, and after `setUp` in the child.
pid_t startPrncomp(const std::string& directory, bool refuseUnnamed,
                   const std::function<bool()>& setUp = {}) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : kSignalsThatEndARun) std::signal(signal, SIG_DFL);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::chdir(directory.c_str()) != 0 ||
      (refuseUnnamed && !refuseUnnamedFiles()) || (setUp && !setUp()))
    ::_exit(120);
  ::execl(PRN_PRNCOMP, "prncomp", "d.txt", "out.drv", static_cast<char*>(nullptr));
  ::_exit(121);
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST_F(OutputFileTest, InterruptedRunsLeaveTheOldDriverOrTheNewOneAndNothingElse) {
  writeFile(path("d.txt"), largeDescription(), 0644);
  // The new driver from a run left alone, and how long such a run takes.
  std::vector<double> seconds;
  for (int run = 0; run != 3; ++run) {
    ::unlink(path("out.drv").c_str());
    timespec start, end;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const int status = waitFor(startPrncomp(dir_, false));
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    seconds.push_back(static_cast<double>(end.tv_sec - start.tv_sec) +
                      static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9);
  }
  std::sort(seconds.begin(), seconds.end());
  const std::string fresh = readFile(path("out.drv"));
  ASSERT_GT(fresh.size(), 200000u);
  const std::string old = kDriver;

  const struct {
    const char* what;
    bool refuseUnnamed;
    bool hardLinked;  // so that it is written in place
    std::vector<int> signals;
    // When the signals come, as parts of a run: mostly after the program's start, which takes
    // a good part of it, and for the short write in place mostly in its second half.
    double from, to;
  } variants[] = {
      {"unnamed temporary file",
       false,
       false,
       {SIGINT, SIGTERM, SIGKILL, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1},
       0.2,
       1.1},
      // SIGXFSZ is ignored while the driver is written: a run it reaches then ends as usual.
      {"named temporary file",
       true,
       false,
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
        SIGXCPU, SIGXFSZ},
       0.2,
       1.1},
      {"in place", false, true, {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR2, SIGPROF}, 0.5, 1.05},
  };
  // Fixed, so that a failure can be run again; what is checked holds for any timing.
  std::mt19937 random(12);
  for (const auto& variant : variants) {
    SCOPED_TRACE(variant.what);
    std::uniform_int_distribution<long> delay(static_cast<long>(seconds[1] * variant.from * 1e9),
                                              static_cast<long>(seconds[1] * variant.to * 1e9));
    std::set<std::string> expected = {"d.txt", "out.drv"};
    ::unlink(path("out.drv").c_str());
    writeFile(path("out.drv"), old, 0640);
    if (variant.hardLinked) {
      ASSERT_EQ(::link(path("out.drv").c_str(), path("link.drv").c_str()), 0);
      expected.insert("link.drv");
    }
    int interrupted = 0, killedInTheWindow = 0;
    for (int run = 0; run != 100; ++run) {
      const int signal = variant.signals[static_cast<std::size_t>(run) % variant.signals.size()];
      const pid_t pid = startPrncomp(dir_, variant.refuseUnnamed);
      const timespec pause{0, delay(random)};
      ::nanosleep(&pause, nullptr);
      ::kill(pid, signal);
      const int status = waitFor(pid);
      const std::string now = readFile(path("out.drv"));
      SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(signal));
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
        ++interrupted;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(now == fresh);
      }
      EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes";
      if (variant.hardLinked) {
        EXPECT_TRUE(readFile(path("link.drv")) == now);
      }
      // SIGKILL can land in the instant between naming the new file and renaming it; the name
      // it leaves is that of the killed run, and the next run removes it.
      if (signal == SIGKILL && WIFSIGNALED(status) && entries() != expected) {
        for (const std::string& entry : entries()) {
          if (!expected.count(entry)) {
            EXPECT_NE(entry.find("." + std::to_string(pid) + "."), std::string::npos) << entry;
          }
        }
        ASSERT_EQ(WEXITSTATUS(waitFor(startPrncomp(dir_, variant.refuseUnnamed))), 0);
        writeFile(path("out.drv"), old, 0640);
        ++killedInTheWindow;
      }
      ASSERT_EQ(entries(), expected);
      // Back to the old driver, in the same file, for the next run.
      if (now != old) writeFile(path("out.drv"), old, 0640);
    }
    ::unlink(path("link.drv").c_str());
    std::cout << variant.what << ": " << interrupted << " of 100 runs ended by the signal, "
              << killedInTheWindow << " killed between naming and renaming\n";
  }
}

// A file-size limit below the driver's size, with SIGXFSZ at its default action: in every way
// of writing, the run fails with the system's reason, and the old driver and the directory
// stay as they were.
TEST_F(OutputFileTest, FileSizeLimitFailsTheRunWithItsReason) {
  writeFile(path("d.txt"), largeDescription(), 0644);
  const std::string outFile = dir_ + ".stdout", errFile = dir_ + ".stderr";
  for (const WritingWay& way : kWritingWays) {
    SCOPED_TRACE(way.what);
    std::set<std::string> expected = {"d.txt", "out.drv"};
    writeFile(path("out.drv"), kDriver, 0640);
    if (way.hardLinked) {
      ASSERT_EQ(::link(path("out.drv").c_str(), path("link.drv").c_str()), 0);
      expected.insert("link.drv");
    }
    const int status = waitFor(startPrncomp(dir_, way.refuseUnnamed, [&] {
      const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      struct rlimit limit;
      if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
          ::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
      limit.rlim_cur = 64 * 1024;
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(readFile(outFile).ends_with(
        "\n\nBAD DRIVER in ASSIGNMENT command: Cannot write output file 'out.drv'"))
        << readFile(outFile);
    EXPECT_EQ(readFile(errFile), "prncomp: out.drv: File too large\n");
    EXPECT_EQ(readFile(path("out.drv")), kDriver);
    EXPECT_EQ(modeOf(path("out.drv")), 0640u);
    EXPECT_EQ(entries(), expected);
    ::unlink(path("link.drv").c_str());
  }
  ::unlink(outFile.c_str());
  ::unlink(errFile.c_str());
}
#endif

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
  EXPECT_EQ(null->commit(kDriver), Outcome::Written);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // Accepted, since it opens for writing, but every write fails with ENOSPC.
  std::optional<OutputFile> full = OutputFile::prepare("/dev/full");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->commit(kDriver), Outcome::Failed);
}

TEST_F(OutputFileTest, FifoIsWrittenToItsReader) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::optional<OutputFile> output = OutputFile::prepare(fifo);
  ASSERT_TRUE(output.has_value());
  ASSERT_EQ(output->commit(kDriver), Outcome::Written);
  char buffer[64];
  const ssize_t count = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GE(count, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count)), kDriver);
  EXPECT_EQ(entries(), std::set<std::string>{"pipe"});
}

}  // namespace
}  // namespace prn
