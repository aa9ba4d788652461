#include "platform/console.h"

#include <unistd.h>
#include <cerrno>

namespace prn {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool writeStandardOutput(std::string_view bytes) {
  return writeAll(STDOUT_FILENO, bytes);
}

bool writeStandardError(std::string_view bytes) {
  return writeAll(STDERR_FILENO, bytes);
}

}  // namespace prn
