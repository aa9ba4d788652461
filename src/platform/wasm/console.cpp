#include "platform/console.h"

#include <unistd.h>

#include <string>

#include "base/cp866.h"
#include "platform/posix/write_all.h"

namespace prn {
namespace {

int descriptorOf(StandardStream stream) {
  return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

// The page shows the text and decides its character set itself: auto hands over the bytes, as
// it does to a file, and only an explicit utf-8 converts.
bool writeStandard(StandardStream stream, std::string_view bytes, ConsoleCharset charset) {
  const int fd = descriptorOf(stream);
  if (!showsControls(charset, false)) return posix::writeAll(fd, bytes);
  return posix::writeAll(fd, cp866ToUtf8(withControlsShown(bytes)));
}

}  // namespace

// The streams of a module are the page's to show, never a terminal of their own.
bool isTerminal(StandardStream) {
  return false;
}

bool writeStandardOutput(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Output, bytes, charset);
}

bool writeStandardError(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Error, bytes, charset);
}

}  // namespace prn
