/*
 * Runs the formatter with -i on files in a temporary directory and then looks at their bytes,
 * mode, links and times. A changed file is rewritten in place, one already laid out is not
 * touched, and a file that fails does not stop the others.
 */
#include "tools/prnfmt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace prn {
namespace {

namespace fs = std::filesystem;

class InPlace : public test::TempDirTest {
 protected:
  int run(const std::vector<std::string>& args, std::string& out, std::string& err) const {
    CharsetChoice charset;
    return runPrnfmt(args, charset, out, err);
  }
  struct stat statOf(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::stat(path(name).c_str(), &st), 0);
    return st;
  }
};

TEST_F(InPlace, RewritingKeepsTheFilesModeAndLinksAndLeavesNoFileBehind) {
  write("d.txt", "PRINT\r\nON  ESC\r\n");
  ASSERT_EQ(::chmod(path("d.txt").c_str(), 0640), 0);
  // The second name shows how the file is written: a new file renamed over d.txt would leave
  // also.txt with the old text and the link count at 1.
  ASSERT_EQ(::link(path("d.txt").c_str(), path("also.txt").c_str()), 0);
  std::string out, err;
  EXPECT_EQ(run({"-i", path("d.txt")}, out, err), 0) << err;
  EXPECT_EQ(out + err, "");
  // The CR LF line ends survive the new layout.
  EXPECT_EQ(read("d.txt"), "PRINT\r\n   ON ESC\r\n");
  EXPECT_EQ(read("also.txt"), "PRINT\r\n   ON ESC\r\n");
  const struct stat st = statOf("d.txt");
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(InPlace, ALaidOutFileIsNotWrittenAtAll) {
  write("d.txt", "PRINT\n   ON ESC\n");
  const struct stat before = statOf("d.txt");
  std::string out, err;
  EXPECT_EQ(run({"-i", path("d.txt")}, out, err), 0) << err;
  const struct stat after = statOf("d.txt");
  // Writing the same bytes again would keep the inode but move the modification time, so both are
  // compared.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(InPlace, EachFileIsTakenOnItsOwn) {
  write("a.txt", " INIT  ESC\n");
  write("b.txt", "INIT ESC\n");
  std::string out, err;
  // The missing file stands in the middle: a.txt is still rewritten, yet the status is 2.
  EXPECT_EQ(run({"-i", path("a.txt"), path("missing.txt"), path("b.txt")}, out, err), 2);
  EXPECT_EQ(err, "prnfmt: " + path("missing.txt") + ": No such file or directory\n");
  EXPECT_EQ(read("a.txt"), "INIT ESC\n");
  EXPECT_EQ(read("b.txt"), "INIT ESC\n");
}

}  // namespace
}  // namespace prn
