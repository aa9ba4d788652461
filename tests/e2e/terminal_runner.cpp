// The programs on a real terminal: each run gets a new pseudo-terminal for its standard output
// or its standard error, and a pipe for the other, and the test reads what the terminal
// received. The variables are only those a test gives, so the user's own locale and
// PRN_CHARSET play no part.
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const std::string kBannerUtf8 =
    "DRIVER TRANSLATOR for QUORVEN text processor\n"
    "Version 3.00 <11-\xD0\xBC\xD0\xB0\xD1\x80-1990>\n"
    "Portable edition by the prncomp developers\n"
    "\n";
const std::string kBannerCp866 =
    "DRIVER TRANSLATOR for QUORVEN text processor\n"
    "Version 3.00 <11-\xAC\xA0\xE0-1990>\n"
    "Portable edition by the prncomp developers\n"
    "\n";
const std::string kUsage =
    "usage:\n"
    "   PRNCOMP sourceDriverFile outputDriverFile\n"
    "or:\n"
    "   PRNCOMP show outputDriverFile\n\n"
    "SourceDriverFile must be text file written in special\n"
    "language for driver description.\n"
    "OutputDriverFile will be created as binary (nontext) file\n"
    "for using by QUORVEN when printing text\n";

// "роман" and "шрифт" in code page 866 and in UTF-8.
const std::string kRomanCp866 = "\xE0\xAE\xAC\xA0\xAD";
const std::string kRomanUtf8 = "\xD1\x80\xD0\xBE\xD0\xBC\xD0\xB0\xD0\xBD";
const std::string kShriftCp866 = "\xE8\xE0\xA8\xE4\xE2";
const std::string kShriftUtf8 = "\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82";

enum class OnTerminal { Output, Error };

struct Received {
  std::string terminal;  // what the terminal got
  std::string piped;     // what the other stream's pipe got
  int status = -1;
};

// Reads both until the program has closed them: the pipe ends with 0, the terminal with EIO
// once no process holds its other side.
void readUntilClosed(int terminal, int pipe, Received& received) {
  pollfd fds[2] = {{terminal, POLLIN, 0}, {pipe, POLLIN, 0}};
  std::string* into[2] = {&received.terminal, &received.piped};
  int open = 2;
  while (open > 0 && poll(fds, 2, 10000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

Received runOnTerminal(const fs::path& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, OnTerminal which, const fs::path& dir) {
  Received received;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return received;
  }
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  // No output processing, so that the test sees the very bytes written (no CR before LF).
  termios modes;
  tcgetattr(slave, &modes);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(slave, TCSANOW, &modes);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    ADD_FAILURE() << "no pipe";
    return received;
  }
  const int terminalFd = which == OnTerminal::Output ? STDOUT_FILENO : STDERR_FILENO;
  const int pipedFd = which == OnTerminal::Output ? STDERR_FILENO : STDOUT_FILENO;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, terminalFd);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipedFd);
  for (int fd : {master, slave, pipeFds[0], pipeFds[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (std::string& entry : envCopy) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  close(pipeFds[1]);
  if (spawned == 0) {
    readUntilClosed(master, pipeFds[0], received);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    received.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  } else {
    ADD_FAILURE() << "cannot run " << program;
  }
  close(master);
  close(pipeFds[0]);
  return received;
}

class Terminal : public testing::Test {
 protected:
  void SetUp() override {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0)) GTEST_SKIP() << "the system has no C.UTF-8 locale";
    freelocale(utf8);
    char pattern[] = "/tmp/prn_terminal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  Received run(const char* program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, OnTerminal which = OnTerminal::Output) {
    return runOnTerminal(program, args, env, which, dir_);
  }

  fs::path dir_;
};

TEST_F(Terminal, TheBannerShowsItsMonthOnAUtf8TerminalAndStaysBytesThroughAPipe) {
  Received shown = run(PRN_PRNCOMP, {}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(shown.terminal, kBannerUtf8 + kUsage);
  EXPECT_EQ(shown.piped, "");
  EXPECT_EQ(shown.status, 0);
  // The same run with standard output on a pipe, standard error on the terminal.
  Received piped = run(PRN_PRNCOMP, {}, {"LC_ALL=C.UTF-8"}, OnTerminal::Error);
  EXPECT_EQ(piped.piped, kBannerCp866 + kUsage);
  EXPECT_EQ(piped.terminal, "");
  EXPECT_EQ(piped.status, 0);
}

TEST_F(Terminal, TheLocaleAndTheVariableDecide) {
  struct Case {
    std::vector<std::string> env;
    bool converted;
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8"}, true},
      {{"LC_CTYPE=C.utf8"}, true},
      {{}, false},
      {{"LC_ALL=C"}, false},
      {{"LC_ALL=POSIX", "LANG=C.UTF-8"}, false},
      // a locale the system does not have is the "C" locale, as for every other program
      {{"LC_ALL=xx_XX.UTF-8"}, false},
      {{"LC_ALL=C.UTF-8", "PRN_CHARSET=cp866"}, false},
      {{"LC_ALL=C.UTF-8", "PRN_CHARSET=auto"}, true},
      {{"LC_ALL=C", "PRN_CHARSET=utf-8"}, true},
  };
  for (const Case& c : cases) {
    Received received = run(PRN_PRNCOMP, {}, c.env);
    EXPECT_EQ(received.terminal, (c.converted ? kBannerUtf8 : kBannerCp866) + kUsage)
        << testing::PrintToString(c.env);
  }
}

TEST_F(Terminal, AListingShowsACyrillicFontName) {
  write("d.txt", "FONT " + kRomanCp866 + "\nWIDTH 12\nINITIAL " + kRomanCp866 +
                     "\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
                     "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n");
  ASSERT_EQ(run(PRN_PRNCOMP, {"d.txt", "d.drv"}, {}).status, 0);
  Received listing = run(PRN_PRNCOMP, {"show", "d.drv"}, {"LANG=C.UTF-8"});
  EXPECT_EQ(listing.status, 0);
  EXPECT_NE(listing.terminal.find("\nFONT " + kRomanUtf8 + "\n"), std::string::npos)
      << listing.terminal;
  EXPECT_NE(listing.terminal.find("\n   F7  " + kRomanUtf8 + "\n"), std::string::npos)
      << listing.terminal;
  EXPECT_EQ(listing.terminal.find(kRomanCp866), std::string::npos);
}

// The number of characters in UTF-8 text: the columns it takes on the terminal, one each.
std::size_t characters(const std::string& utf8) {
  std::size_t count = 0;
  for (char byte : utf8)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  return count;
}

TEST_F(Terminal, TheCaretStaysUnderTheLetterItPointsAt) {
  write("d.txt", "INIT \xE0 " + kShriftCp866 + "\n");
  Received report = run(PRN_PRNCHECK, {"d.txt"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(report.status, 1);
  const std::string source = "INIT \xD1\x80 " + kShriftUtf8 + "\n";
  const std::size_t at = report.terminal.find(source);
  ASSERT_NE(at, std::string::npos) << report.terminal;
  const std::string caretLine = report.terminal.substr(at + source.size());
  const std::size_t caret = caretLine.find('^');
  ASSERT_NE(caret, std::string::npos) << report.terminal;
  EXPECT_EQ(caret, characters(source.substr(0, source.find(kShriftUtf8))));
  EXPECT_EQ(caretLine.substr(0, caret), std::string(caret, ' '));
}

TEST_F(Terminal, StandardErrorIsLookedAtOnItsOwn) {
  const std::string name = kRomanCp866 + ".drv";
  Received onTerminal = run(PRN_PRNDECOMP, {name}, {"LC_ALL=C.UTF-8"}, OnTerminal::Error);
  EXPECT_EQ(onTerminal.status, 1);
  EXPECT_EQ(onTerminal.terminal, "No such printer: '" + kRomanUtf8 + ".drv'\n");
  EXPECT_EQ(onTerminal.piped, "");
  Received piped = run(PRN_PRNDECOMP, {name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(piped.piped, "No such printer: '" + name + "'\n");
  EXPECT_EQ(piped.terminal, "");
  // The option decides for both streams.
  Received forced =
      run(PRN_PRNDECOMP, {"--charset=cp866", name}, {"LC_ALL=C.UTF-8"}, OnTerminal::Error);
  EXPECT_EQ(forced.terminal, "No such printer: '" + name + "'\n");
}

// A font name that would retitle the window and clear the screen, as bytes and as a terminal
// is shown it.
const std::string kForgingName = "\x1B]0;owned\x07\x1B[2J";
const std::string kForgingNameShown = "\\33]0;owned\\7\\33[2J";

TEST_F(Terminal, ControlCharactersReachNoTerminalRaw) {
  write("d.txt", "FONT " + kForgingName + "\nWIDTH 12\nINITIAL " + kForgingName +
                     "\nPASS N=1 Q=1\nP1 V=8 S=0\nGRAPHICS\nDENSITY 60\n"
                     "VERTICAL\nMOVEMENT LF\nVMI 6\nMAX 66\nASSIGNMENT standard\n");
  ASSERT_EQ(run(PRN_PRNCOMP, {"d.txt", "d.drv"}, {}).status, 0);
  struct Case {
    std::vector<std::string> env;
    bool escaped;
  };
  const Case cases[] = {
      {{"LC_ALL=C.UTF-8"}, true},
      {{"LC_ALL=C"}, true},  // a terminal that is not shown UTF-8 is still a terminal
      {{"LC_ALL=C", "PRN_CHARSET=utf-8"}, true},
      {{"LC_ALL=C.UTF-8", "PRN_CHARSET=cp866"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.env));
    const std::string font = "FONT " + (c.escaped ? kForgingNameShown : kForgingName) + "\n";
    Received listing = run(PRN_PRNCOMP, {"show", "d.drv"}, c.env);
    EXPECT_EQ(listing.status, 0);
    EXPECT_NE(listing.terminal.find("\n" + font), std::string::npos) << listing.terminal;
    Received description = run(PRN_PRNDECOMP, {"d.drv"}, c.env);
    EXPECT_EQ(description.status, 0);
    EXPECT_NE(description.terminal.find("\n" + font), std::string::npos) << description.terminal;
    // Standard error on its own: a name the programs quote in a message.
    Received missing = run(PRN_PRNDECOMP, {kForgingName}, c.env, OnTerminal::Error);
    EXPECT_EQ(missing.terminal,
              "No such printer: '" + (c.escaped ? kForgingNameShown : kForgingName) + "'\n");
    if (c.escaped) {
      EXPECT_EQ(listing.terminal.find('\x1B'), std::string::npos);
      EXPECT_EQ(description.terminal.find('\x1B'), std::string::npos);
    }
  }
  // A pipe keeps the bytes.
  Received piped = run(PRN_PRNCOMP, {"show", "d.drv"}, {"LC_ALL=C.UTF-8"}, OnTerminal::Error);
  EXPECT_NE(piped.piped.find("\nFONT " + kForgingName + "\n"), std::string::npos) << piped.piped;
}

// The rest of a driver after a mistake on its first line, so that the mistake is its only error.
constexpr std::string_view kDriverAfterAMistake =
    "FONT z\n WIDTH 1\nINITIAL z\nPASS N=1 Q=1\n P1 V=8 S=0\nGRAPHICS\n DENSITY 60\n"
    "VERTICAL\n MOVEMENT LF\n VMI 6\n MAX 66\nASSIGNMENT s\n";

TEST_F(Terminal, TheCaretCountsTheColumnsOfAnEscapedByte) {
  write("d.txt",
        "FONT a\x1B"
        "b WIDTH\n" +
            std::string(kDriverAfterAMistake));
  Received report = run(PRN_PRNCHECK, {"d.txt"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.terminal,
            "d.txt:1:10: error: Bad font header (in FONT command)\n"
            "FONT a\\33b WIDTH\n"
            "           ^\n");
}

// A line feed in a file name would begin a line of its own that an editor reads as a finding:
// the name is quoted on a terminal and through a pipe alike.
TEST_F(Terminal, AFileNameCannotForgeAFinding) {
  const std::string name = "a\nb:9:9: error: x";
  write(name, "INIT bogus\n" + std::string(kDriverAfterAMistake));
  const std::string report =
      "a\\nb:9:9: error: x:1:6: error: Bad ASCII code mnemonics 'bogus' "
      "(in INIT command)\nINIT bogus\n     ^\n";
  Received shown = run(PRN_PRNCHECK, {name}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(shown.status, 1);
  EXPECT_EQ(shown.terminal, report);
  Received piped = run(PRN_PRNCHECK, {name}, {"LC_ALL=C.UTF-8"}, OnTerminal::Error);
  EXPECT_EQ(piped.piped, report);
}

}  // namespace
