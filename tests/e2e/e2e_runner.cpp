// Runs the real program over the fixture cases: each *.case file names the files to lay out,
// the arguments, and the exact standard output, exit status and files expected afterwards.
//
// A case file is a list of lines:
//   # a comment                  ignored
//   program: NAME                the program to run, by name (default: PROGRAM below); the
//                                others are given as --program NAME=PATH
//   args: A B ...                the arguments, split at blanks; $WORK is the work directory
//   env: NAME=VALUE              set for the run ($WORK expanded); "env: NAME" unsets it
//   status: N                    the expected exit status
//   stdout: TEXT                 expected output, one piece, with \n \r \t \\ \xHH escapes
//   stderr: TEXT                 expected error output, with the same escapes; compared only
//                                when a case gives it
//   banner: raw                  the output is compared whole (default: the banner is checked
//                                against tests/cases/banner.hex and stripped first)
//   absent: NAME                 the file must not exist after the run
//   unchanged: NAME              the laid-out file NAME must hold what it was laid out with
//   read-only: NAME              the laid-out file NAME is made read-only (mode 0444)
//   symlink: NAME -> TARGET      NAME is laid out as a symbolic link holding TARGET
//   hardlink: NAME -> EXISTING   NAME is laid out as another name of the laid-out EXISTING
//   stdout-to: PATH              standard output goes to PATH (such as /dev/full) instead of
//                                being collected, so the expected output is empty
//   stdin: NAME                  the laid-out file NAME is the standard input (default: none,
//                                /dev/null)
//   posix-only: REASON           the case needs a POSIX host: skipped, with REASON, when the
//                                program under test is a Windows one
//   windows-only: REASON         the same the other way round
//   --- text NAME                a file laid out before the run: the lines up to the next
//                                "---" line, each with its line end
//   --- bytes NAME               the same, written as hex bytes (# comments allowed; HH*N is
//                                the byte HH N times)
//   --- escaped NAME             the same, each line with the escapes of stdout: and no line
//                                end of its own (write \n, \r\n or nothing)
//   --- expect NAME              the file must hold exactly these hex bytes after the run
//   --- stdout                   expected output, literal lines each with its line end
//   --- end                      closes a section
//
// Usage: prn_e2e PROGRAM CASES_DIR [--program NAME=PATH]... [LAUNCHER...] [--gtest_...]. Two
// variables change the run:
//   PRN_E2E_TARGET=windows       PROGRAM is a Windows program, run by the LAUNCHER (wine):
//                                "posix-only" cases are skipped, and a case's PATH is handed
//                                over as WINEPATH, which wine puts before the Windows PATH of its
//                                prefix (so "env: PATH" cannot empty the program's PATH there)
//   PRN_E2E_REFERENCE=PROGRAM    every case is run once more by this program, with no launcher,
//                                in a fresh directory: its status, output and every file it
//                                leaves must be the same bytes (a Linux build as the reference
//                                of a Windows one); a case that names a program is held
//                                against the program of that name beside PROGRAM
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path programPath;                      // run by the cases that name no program
std::map<std::string, fs::path> programs;  // by name: that one, and those of --program
fs::path casesDir;
std::vector<std::string> launcher;  // e.g. an emulator that runs the program
bool windowsTarget = false;
std::optional<fs::path> referencePath;

using prn::test::Case;
using prn::test::parseHex;

std::string readFile(const fs::path& path) {
  return prn::test::readFile(path.string());
}

Case parseCase(const fs::path& path) {
  Case c = prn::test::parseCase(readFile(path));
  c.name = fs::relative(path, casesDir).replace_extension().string();
  for (const std::string& line : c.unknownLines)
    ADD_FAILURE() << path << ": unknown line: " << line;
  return c;
}

std::string expandWork(std::string text, const std::string& work) {
  for (std::size_t at; (at = text.find("$WORK")) != std::string::npos;) text.replace(at, 5, work);
  return text;
}

struct Result {
  int status = -1;
  std::string out, err;
};

// The name under which a case's variable reaches the program: wine takes no PATH from its
// caller, only WINEPATH, which it puts in front of its own.
std::string hostVariable(const std::string& name, bool windows) {
  return windows && name == "PATH" ? "WINEPATH" : name;
}

// Runs `command` (the launcher words, then the program) with the case's arguments and
// variables in `work`, and collects its standard output, error output and exit status.
Result runProgram(std::vector<std::string> argv, bool windows, const Case& c,
                  const fs::path& work) {
  for (const std::string& arg : c.args) argv.push_back(expandWork(arg, work.string()));
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);

  std::map<std::string, std::string> envMap;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::size_t eq = entry.find('=');
    envMap[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
  }
  // A user's own choice of how output is shown must not change the bytes the cases expect.
  envMap.erase("PRN_CHARSET");
  for (const auto& [name, value] : c.env) {
    if (value)
      envMap[hostVariable(name, windows)] = expandWork(*value, work.string());
    else
      envMap.erase(hostVariable(name, windows));
  }
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : envMap) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (c.stdoutTo.empty())
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, c.stdoutTo.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  const std::string inputPath =
      c.standardInput.empty() ? "/dev/null" : (work / c.standardInput).string();
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
  // The error output goes to a file beside the work directory, out of the files compared.
  const std::string errPath = work.string() + ".stderr";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid;
  int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  Result result;
  char buffer[65536];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
  close(pipeFds[0]);
  if (spawned != 0) return result;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.err = readFile(errPath);
  fs::remove(errPath);
  return result;
}

std::string hexDump(const std::string& bytes) {
  std::string out;
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(bytes[i]));
    out += cell;
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

// A fresh directory holding the files the case lays out.
fs::path layOut(const Case& c) {
  char pattern[] = "/tmp/prn_e2e_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  fs::path work = pattern;
  for (const auto& [kind, name, bytes] : c.files) {
    fs::path file = work / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  for (const Case::Link& link : c.links) {
    fs::create_directories((work / link.name).parent_path());
    if (link.hard)
      fs::create_hard_link(work / link.target, work / link.name);
    else
      fs::create_symlink(link.target, work / link.name);
  }
  for (const std::string& name : c.readOnly)
    fs::permissions(work / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  return work;
}

// Every entry under `work` with what it holds, so that two runs can be compared whole:
// a leftover temporary file shows up as well as a wrong byte.
std::map<std::string, std::string> snapshot(const fs::path& work) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    const std::string name = entry.path().lexically_relative(work).string();
    if (entry.is_symlink())
      entries[name] = "symbolic link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      entries[name] = "directory";
    else
      entries[name] = hexDump(readFile(entry.path()));
  }
  return entries;
}

std::string withoutWork(std::string text, const fs::path& work) {
  const std::string path = work.string();
  for (std::size_t at; (at = text.find(path)) != std::string::npos;)
    text.replace(at, path.size(), "$WORK");
  return text;
}

class EndToEnd : public testing::TestWithParam<fs::path> {};

TEST_P(EndToEnd, Case) {
  Case c = parseCase(GetParam());
  if (windowsTarget && !c.posixOnly.empty()) GTEST_SKIP() << "POSIX only: " << c.posixOnly;
  if (!windowsTarget && !c.windowsOnly.empty()) GTEST_SKIP() << "Windows only: " << c.windowsOnly;
  fs::path work = layOut(c);
  ASSERT_FALSE(work.empty());
  fs::path program = programPath;
  if (!c.program.empty()) {
    auto named = programs.find(c.program);
    ASSERT_NE(named, programs.end()) << "no program " << c.program << " given to prn_e2e";
    program = named->second;
  }
  std::vector<std::string> command = launcher;
  command.push_back(program.string());
  Result result = runProgram(command, windowsTarget, c, work);
  // Now and then wine fails to start a program at all: it ends at once, with no word on either
  // stream. None of the programs ends so when it runs, so such a run is tried again; a real
  // result would only come back the same.
  for (int retry = 0;
       windowsTarget && retry < 2 && result.status != 0 && result.out.empty() && result.err.empty();
       ++retry)
    result = runProgram(command, windowsTarget, c, work);
  std::string out = result.out;
  if (!c.rawBanner) {
    std::string banner = parseHex(readFile(casesDir / "banner.hex"));
    ASSERT_TRUE(out.starts_with(banner)) << "no banner (status " << result.status << ") in:\n"
                                         << out;
    out = out.substr(banner.size());
  }
  EXPECT_EQ(out, c.stdoutText);
  if (c.stderrText) {
    EXPECT_EQ(result.err, *c.stderrText);
  }
  EXPECT_EQ(result.status, c.status);
  for (const auto& [name, bytes] : c.expected) {
    fs::path file = work / name;
    ASSERT_TRUE(fs::exists(file)) << name << " was not written";
    std::string actual = readFile(file);
    EXPECT_EQ(hexDump(actual), hexDump(bytes)) << "in " << name;
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(work / name)) << name;
  for (const std::string& name : c.unchanged) {
    auto laidOut = std::find_if(c.files.begin(), c.files.end(),
                                [&](const auto& file) { return file.name == name; });
    ASSERT_NE(laidOut, c.files.end()) << name << " is not laid out";
    EXPECT_EQ(hexDump(readFile(work / name)), hexDump(laidOut->bytes)) << "in " << name;
  }

  // A Windows-only case does something else on the reference host, so it has none.
  if (referencePath && c.windowsOnly.empty()) {
    fs::path referenceWork = layOut(c);
    ASSERT_FALSE(referenceWork.empty());
    fs::path referenceProgram =
        c.program.empty() ? *referencePath : referencePath->parent_path() / c.program;
    Result reference = runProgram({referenceProgram.string()}, false, c, referenceWork);
    EXPECT_EQ(withoutWork(result.out, work), withoutWork(reference.out, referenceWork))
        << "the output differs from that of " << referenceProgram;
    EXPECT_EQ(result.status, reference.status)
        << "the status differs from that of " << referenceProgram;
    EXPECT_EQ(snapshot(work), snapshot(referenceWork))
        << "the files differ from those " << referenceProgram << " leaves";
    fs::remove_all(referenceWork);
  }
  fs::remove_all(work);
}

std::vector<fs::path> findCases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::recursive_directory_iterator(casesDir))
    if (entry.path().extension() == ".case") cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::string caseName(const testing::TestParamInfo<fs::path>& info) {
  std::string name = fs::relative(info.param, casesDir).replace_extension().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace

// The cases are found before the parameterised suite is instantiated, so main sets the paths
// from its arguments first: prn_e2e PROGRAM CASES_DIR [--program NAME=PATH]... [LAUNCHER...].
INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(findCases()), caseName);

int main(int argc, char** argv) {
  // Positional arguments come first, before any --gtest flag.
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: prn_e2e PROGRAM CASES_DIR [--program NAME=PATH]... [LAUNCHER...] "
                 "[--gtest_...]\n");
    return 2;
  }
  programPath = fs::absolute(argv[1]);
  programs[programPath.stem().string()] = programPath;
  casesDir = fs::absolute(argv[2]);
  bool inLauncher = true;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--program" && i + 1 < argc) {
      std::string named = argv[++i];
      std::size_t eq = named.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "prn_e2e: --program wants NAME=PATH, not %s\n", named.c_str());
        return 2;
      }
      programs[named.substr(0, eq)] = fs::absolute(named.substr(eq + 1));
    } else if (arg.starts_with("--gtest")) {
      inLauncher = false;
    } else if (inLauncher) {
      launcher.push_back(arg);
    }
  }
  const char* target = std::getenv("PRN_E2E_TARGET");
  windowsTarget = target && std::string(target) == "windows";
  if (const char* reference = std::getenv("PRN_E2E_REFERENCE"); reference && *reference)
    referencePath = fs::absolute(reference);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
