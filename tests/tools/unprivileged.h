// Running part of a test as a user without privileges, so that what a permission refuses is
// tested even where the suite runs as root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace prn::test {

// Runs `body` in a child process (so that it may change its user, its limits or its view of
// the system) and returns the text it reports, with how the child ended when that was not well.
inline std::string inChild(const std::function<std::string()>& body) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    const std::string text = body();
    const ssize_t written = ::write(report[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(count));
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status))
    text += " (the child died by signal " + std::to_string(WTERMSIG(status)) + ")";
  else if (WEXITSTATUS(status) != 0)
    text += " (the child could not report)";
  return text;
}

// What `body` returns when run by a user without privileges: in a child process that takes
// the ids of "nobody" (65534) when the tests run as root, else here, by the user running
// them. The child's files must be open to that user: the test's directory at least searchable.
inline std::string asUnprivileged(const std::function<std::string()>& body) {
  if (::geteuid() != 0) return body();
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNobodyGroup = 65534;
  return inChild([&]() -> std::string {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobody) != 0)
      return "cannot drop the privileges";
    return body();
  });
}

}  // namespace prn::test
