/*
 * Reads raw bytes from a named file or from standard input through one descriptor-backed reader,
 * which retries calls that a signal interrupts.
 */
#include <cerrno>
#include <climits>
#include <cstddef>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_input.h"

namespace prn {
namespace {

class PosixInputFile final : public RawInput {
 public:
  PosixInputFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;
  ~PosixInputFile() override {
    if (owned_) ::close(fd_);
  }

  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    // POSIX leaves larger requests implementation-defined, and their count might not fit the
    // signed result.
    if (size > SSIZE_MAX) size = SSIZE_MAX;
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      // A short count is passed on as it is; 0 means end of file.
      if (count >= 0) return count;
      if (errno != EINTR) return -1;
    }
  }

 private:
  int fd_;
  // False for standard input, so destroying the reader leaves descriptor 0 open for the rest of
  // the process.
  bool owned_;
};

}  // namespace

std::unique_ptr<RawInput> openInputFile(const std::string& path) {
  int fd;
  do {
    // O_NOCTTY keeps a terminal named as input from becoming the controlling one.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat status;
  // POSIX lets a directory be opened for reading; DOS does not, and neither do we.
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd, true);
}

std::unique_ptr<RawInput> openStandardInput() {
  return std::make_unique<PosixInputFile>(STDIN_FILENO, false);
}

}  // namespace prn
