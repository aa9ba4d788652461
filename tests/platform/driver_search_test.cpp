#include "platform/driver_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/driver_loader.h"

namespace prn {
namespace {

namespace fs = std::filesystem;
using Candidates = std::vector<std::string>;

TEST(PathCandidates, FollowTheDosRules) {
  struct Case {
    const char* path;
    const char* name;
    Candidates expected;
  };
  const std::vector<Case> cases = {
      {R"(C:\DRV;D:)", "X.DRV", {R"(C:\DRV\X.DRV)", "D:X.DRV"}},
      // An element that ends in a backslash gets no second one.
      {R"(C:\DRV\)", "X.DRV", {R"(C:\DRV\X.DRV)"}},
      // An empty element, also the rest after a final ";", is the name alone.
      {R"(C:\A;)", "X.DRV", {R"(C:\A\X.DRV)", "X.DRV"}},
      {R"(;;C:\A)", "X.DRV", {"X.DRV", "X.DRV", R"(C:\A\X.DRV)"}},
      {"", "X.DRV", {"X.DRV"}},
      // A name with a directory of its own is still appended.
      {R"(C:\A)", R"(SUB\X.DRV)", {R"(C:\A\SUB\X.DRV)"}},
      // A slash and a colon inside an element are ordinary characters.
      {"/usr/drv:/opt", "x", {R"(/usr/drv:/opt\x)"}},
      {"/usr/drv/", "x", {R"(/usr/drv/\x)"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pathCandidates(c.name, c.path, kDosPathRules), c.expected) << c.path;
}

TEST(PathCandidates, FollowThePosixRules) {
  struct Case {
    const char* path;
    const char* name;
    Candidates expected;
  };
  const std::vector<Case> cases = {
      {"/usr/drv:/opt/", "x.drv", {"/usr/drv/x.drv", "/opt/x.drv"}},
      {"::/a", "x", {"x", "x", "/a/x"}},
      {"/a:", "x", {"/a/x", "x"}},
      {"", "x", {"x"}},
      {"rel", "sub/x", {"rel/sub/x"}},
      {R"(C:\DRV;D:)", "X.DRV", {"C/X.DRV", R"(\DRV;D/X.DRV)", "X.DRV"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pathCandidates(c.name, c.path, kPosixPathRules), c.expected) << c.path;
}

TEST(PathCandidates, NeverShortenALongCandidate) {
  const std::string directory = "/" + std::string(300, 'd');
  const std::string name(200, 'n');
  EXPECT_EQ(pathCandidates(name, directory, kPosixPathRules), Candidates{directory + "/" + name});
}

TEST(DriverSearchCandidates, TryTheNameThenEachWalkInTurn) {
  const PathRules both[] = {kDosPathRules, kPosixPathRules};
  EXPECT_EQ(driverSearchCandidates("X.DRV", std::string(R"(C:\DRV;D:)"), {both, 1}),
            (Candidates{"X.DRV", R"(C:\DRV\X.DRV)", "D:X.DRV"}));
  EXPECT_EQ(driverSearchCandidates("x", std::string("/a;b:/c"), both),
            (Candidates{"x", R"(/a\x)", R"(b:/c\x)", "/a;b/x", "/c/x"}));
  // Without PATH only the name is tried; an empty PATH is one empty element in each walk.
  EXPECT_EQ(driverSearchCandidates("x", std::nullopt, both), Candidates{"x"});
  EXPECT_EQ(driverSearchCandidates("x", std::string(), both), (Candidates{"x", "x", "x"}));
}

TEST(HostPathWalks, AreTheDosWalkThenThePosixOne) {
  const std::span<const PathRules> walks = hostPathWalks();
  ASSERT_EQ(walks.size(), 2u);
  EXPECT_EQ(walks[0].separator, ';');
  EXPECT_EQ(walks[0].joiner, '\\');
  EXPECT_EQ(walks[1].separator, ':');
  EXPECT_EQ(walks[1].joiner, '/');
}

// A scratch directory that the tests run in, removed afterwards with the working directory
// restored.
class DriverSearchFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/prn_search_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  void write(const std::string& name, const std::string& text) {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string at(const std::string& name) const { return (root_ / name).string(); }

  // What the file found holds, or "(none)".
  static std::string found(const std::string& name, const std::optional<std::string>& path) {
    std::unique_ptr<RawInput> input = openOnPath(name, path);
    if (!input) return "(none)";
    std::string text;
    char buffer[256];
    for (std::ptrdiff_t n; (n = input->readSome(buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  fs::path root_;
  fs::path previous_;
};

TEST_F(DriverSearchFiles, OpensTheNameInTheCurrentDirectoryWhateverPathSays) {
  write("x.drv", "here");
  write("sub/x.drv", "along PATH");
  EXPECT_EQ(found("x.drv", at("sub")), "here");
  EXPECT_EQ(found("x.drv", std::nullopt), "here");
}

TEST_F(DriverSearchFiles, FindsTheFileAlongPathByThePosixWalk) {
  write("sub/x.drv", "sub");
  EXPECT_EQ(found("x.drv", "/nonexistent:" + at("sub") + "/"), "sub");
  EXPECT_EQ(found("x.drv", std::nullopt), "(none)");
  EXPECT_EQ(found("x.drv", at("nowhere")), "(none)");
}

TEST_F(DriverSearchFiles, TriesTheDosWalkFirst) {
  // The DOS walk joins with a backslash, which is an ordinary character of a file name here.
  write("d\\x.drv", "DOS");
  write("d/x.drv", "POSIX");
  EXPECT_EQ(found("x.drv", at("d")), "DOS");
  // An element ending in ":" takes no joiner in the DOS walk.
  write("e:x.drv", "colon");
  write("e/x.drv", "POSIX");
  EXPECT_EQ(found("x.drv", at("e:")), "colon");
}

TEST_F(DriverSearchFiles, PassesOverDirectories) {
  fs::create_directories(root_ / "a/x.drv");
  write("b/x.drv", "b");
  EXPECT_EQ(found("x.drv", at("a") + ":" + at("b")), "b");
  // The name itself, a directory, is passed over too.
  fs::create_directories(root_ / "y.drv");
  write("b/y.drv", "b");
  EXPECT_EQ(found("y.drv", at("b")), "b");
  EXPECT_EQ(found("y.drv", std::nullopt), "(none)");
}

TEST_F(DriverSearchFiles, AppendsANameWithADirectoryToEachElement) {
  write("sub/inner/x.drv", "inner");
  EXPECT_EQ(found("inner/x.drv", at("sub")), "inner");
}

TEST_F(DriverSearchFiles, ReadsPathFromTheEnvironment) {
  write("sub/x.drv", "sub");
  const char* saved = std::getenv("PATH");
  const std::optional<std::string> previous =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("PATH", at("sub").c_str(), 1);
  EXPECT_EQ(environmentPath(), at("sub"));
  EXPECT_NE(openOnPath("x.drv"), nullptr);
  ::unsetenv("PATH");
  EXPECT_EQ(environmentPath(), std::nullopt);
  EXPECT_EQ(openOnPath("x.drv"), nullptr);
  if (previous) ::setenv("PATH", previous->c_str(), 1);
}

}  // namespace
}  // namespace prn
