/*
 * Drains a byte view into a descriptor through capped write calls; an empty view succeeds without
 * making one.
 */
#include "platform/posix/write_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace prn::posix {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t chunk = std::min(bytes.size(), kLargestWrite);
    const ssize_t written = ::write(fd, bytes.data(), chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero count would leave the view unchanged, so going on could loop forever.
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace prn::posix
