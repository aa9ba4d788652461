#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_input.h"

namespace prn {
namespace {

// The process runs in the C locale (it never sets one), so these are the same words on every
// machine.
std::string systemWords(int error) {
  return std::strerror(error);
}

class PosixInput final : public RawInput {
 public:
  PosixInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;
  ~PosixInput() override {
    if (owned_) ::close(fd_);
  }

  std::ptrdiff_t readSome(char* buffer, std::size_t size) override {
    if (size > SSIZE_MAX) size = SSIZE_MAX;
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return count;
      if (errno != EINTR) {
        error_ = errno;
        return -1;
      }
    }
  }

  std::string failureReason() const override { return error_ ? systemWords(error_) : ""; }

 private:
  int fd_;
  bool owned_;
  int error_ = 0;
};

// A name that leads nowhere, as against a file that is there but refused.
bool isMissing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

}  // namespace

std::unique_ptr<RawInput> openInputFile(const std::string& path, OpenFailure& failure) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    failure = {!isMissing(errno), systemWords(errno)};
    return nullptr;
  }
  struct stat status;
  // POSIX lets a directory be opened for reading; DOS does not, and neither do we.
  const int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) {
    failure = {true, systemWords(error)};
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInput>(fd, true);
}

std::unique_ptr<RawInput> openStandardInput() {
  return std::make_unique<PosixInput>(STDIN_FILENO, false);
}

}  // namespace prn
