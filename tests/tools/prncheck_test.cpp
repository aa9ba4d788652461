#include "tools/prncheck.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "test_support.h"
#include "tools/unprivileged.h"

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
  std::string twice =
      write("twice.txt", "init\nvertical\n" + std::string(test::kMinimalDescription));
  EXPECT_EQ(run({warned}), 0);
  EXPECT_TRUE(out.starts_with(warned + ":1:6: warning: ")) << out;
  EXPECT_EQ(run({twice, twice}), 1);
  std::string one = twice + ":1:1: error: Unknown command (in init command)\n";
  EXPECT_EQ(out.find(one), 0u) << out;
  EXPECT_NE(out.find(one, 1), std::string::npos) << out;
  EXPECT_EQ(out.find("vertical"), std::string::npos) << out;
}

TEST_F(PrncheckRun, FilesThatCannotBeReadMakeTheStatusTwo) {
  std::string missing = (dir_ / "missing.txt").string();
  std::string bad = write("bad.txt", "init\n");
  EXPECT_EQ(run({missing}), 2);
  EXPECT_EQ(out, missing + ": error: Cannot find printer driver '" + missing + "'\n");
  // Over the 1 of an error in another file; a directory is there, and says what it is.
  EXPECT_EQ(run({bad, dir_.string()}), 2);
  EXPECT_NE(out.find(dir_.string() + ": error: Cannot find printer driver '" + dir_.string() +
                     "'\n" + dir_.string() +
                     ": note: the file is there but cannot be read: Is a "
                     "directory\n"),
            std::string::npos)
      << out;
}

TEST_F(PrncheckRun, AFileWithoutReadPermissionGetsTheSystemsReason) {
  std::string locked = write("locked.txt", test::kMinimalDescription);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(test::asUnprivileged([&] { return std::to_string(run({locked})) + " " + out; }),
            "2 " + locked + ": error: Cannot find printer driver '" + locked + "'\n" + locked +
                ": note: the file is there but cannot be read: Permission denied\n");
}

// A description that reports a warning, an error and a note, on a line longer than a block of
// the input, so that every form of input is read in several pieces.
std::string spreadDescription() {
  return "; " + std::string(200000, 'c') + "\nINIT 300\nPRINT\n ON ESC\n\n OFF FF\n" +
         std::string(test::kMinimalDescription);
}

// The report of that description read as `name`.
std::string spreadReport(const std::string& name) {
  const std::string at = name + ":";
  return at + "2:6: warning: 300 is stored as 44: numbers are kept modulo 256 here\n" +
         "INIT 300\n     ^\n" + at + "6:2: error: Unknown command (in OFF command)\n" +
         " OFF FF\n ^\n" + at +
         "5:1: note: a blank or comment line ends the block; this line was read as a new "
         "command\n\n^\n";
}

// Writes `bytes` to `fd` from a thread of its own, as the other end of a pipe does, then
// closes it.
std::thread writeLater(int fd, std::string bytes) {
  return std::thread([fd, bytes = std::move(bytes)] {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

// The process's standard input replaced by `fd` for the life of the object.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO)) {
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }
  ~StandardInputFrom() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

TEST_F(PrncheckRun, EveryFormOfInputIsReadOnceAndReportedAlike) {
  const std::string text = spreadDescription();
  struct Form {
    const char* what;
    std::string operand;  // what is named on the command line
    std::string name;     // what the report calls it
  };
  std::string fifo = path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Form forms[] = {
      {"a regular file", write("d.txt", text), path("d.txt")},
      {"standard input named -", "-", "<stdin>"},
      {"standard input as /dev/stdin", "/dev/stdin", "/dev/stdin"},
      {"a FIFO", fifo, fifo},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    std::optional<StandardInputFrom> input;
    std::thread writer;
    if (form.operand == fifo) {
      // Opening a FIFO waits for its other end, so the writer opens it in its own thread.
      writer = std::thread([&] { writeLater(::open(fifo.c_str(), O_WRONLY), text).join(); });
    } else if (form.name != form.operand || form.operand == "/dev/stdin") {
      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      input.emplace(pipeFds[0]);
      writer = writeLater(pipeFds[1], text);
    }
    EXPECT_EQ(run({form.operand}), 1);
    if (writer.joinable()) writer.join();
    EXPECT_EQ(out, spreadReport(form.name));
  }
}

TEST_F(PrncheckRun, OptionsForWarningsAndTheJsonFormat) {
  std::string warned = write("warned.txt", "INIT 300\n" + std::string(test::kMinimalDescription));
  std::string missing = path("missing.txt");
  struct Case {
    std::vector<std::string> args;
    int status;
    bool reports;  // anything on standard output
  };
  const Case cases[] = {
      {{warned}, 0, true},
      {{"-w", warned}, 0, false},
      {{"-Werror", warned}, 1, true},
      {{warned, "-Werror", "-w"}, 0, false},
      {{"--format=text", warned}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_EQ(out.empty(), !c.reports);
    EXPECT_EQ(err, "");
  }
  // One document for every file, the unreadable one included.
  EXPECT_EQ(run({"--format=json", "-Werror", warned, missing}), 2);
  nlohmann::json document = nlohmann::json::parse(out);
  ASSERT_EQ(document["files"].size(), 2u);
  EXPECT_EQ(document["files"][0]["findings"][0]["severity"], "warning");
  EXPECT_EQ(document["files"][1]["file"], missing);
  // The format as the next argument is the same run.
  const std::string joined = out;
  EXPECT_EQ(run({"--format", "json", "-Werror", warned, missing}), 2);
  EXPECT_EQ(out, joined);
}

TEST_F(PrncheckRun, HelpVersionAndWrongCommandLines) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(out.starts_with("Usage: prncheck [OPTION]... FILE...\n")) << out;
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out, "prncheck (prncomp) " PRN_VERSION "\n");
  const std::string tryHelp = "Try 'prncheck --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const Case cases[] = {
      {{}, "prncheck: missing file operand\n"},
      {{"-x"}, "prncheck: unrecognized option '-x'\n"},
      {{"-W", "d.txt"}, "prncheck: unrecognized option '-W'\n"},
      {{"d.txt", "--format"}, "prncheck: option '--format' needs a value\n"},
      {{"--format", "d.txt"},
       "prncheck: invalid argument 'd.txt' for '--format' (valid arguments: text, json)\n"},
      {{"--format=xml", "d.txt"},
       "prncheck: invalid argument 'xml' for '--format' (valid arguments: text, json)\n"},
      {{"-w=1", "d.txt"}, "prncheck: option '-w' takes no value\n"},
      {{"--max-errors=-1", "d.txt"},
       "prncheck: invalid argument '-1' for '--max-errors' (valid arguments: a count of errors, "
       "0 for no limit)\n"},
      {{"--max-errors", "d.txt"},
       "prncheck: invalid argument 'd.txt' for '--max-errors' (valid arguments: a count of "
       "errors, 0 for no limit)\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, c.complaint + tryHelp);
  }
  // After "--" every argument is a file, even one that looks like an option.
  EXPECT_EQ(run({"--", "--help"}), 2);
  EXPECT_EQ(out, "--help: error: Cannot find printer driver '--help'\n");
}

}  // namespace
}  // namespace prn
