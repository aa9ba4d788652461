#include "platform/console.h"

#include <unistd.h>

#include "platform/posix/write_all.h"

namespace prn {

bool writeStandardOutput(std::string_view bytes) {
  return posix::writeAll(STDOUT_FILENO, bytes);
}

bool writeStandardError(std::string_view bytes) {
  return posix::writeAll(STDERR_FILENO, bytes);
}

}  // namespace prn
