#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_error.h"
#include "platform/text_input.h"

namespace prn {
namespace {

class PosixInput final : public RawInput {
 public:
  PosixInput(int fd, bool owned, std::optional<FileIdentity> identity)
      : fd_(fd), owned_(owned), identity_(identity) {}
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

  std::string failureReason() const override { return error_ ? systemErrorText(error_) : ""; }
  std::optional<FileIdentity> identity() const override { return identity_; }

 private:
  int fd_;
  bool owned_;
  std::optional<FileIdentity> identity_;
  int error_ = 0;
};

// Only a regular file can be the same file as the output.
std::optional<FileIdentity> identityOf(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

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
    failure = {!isMissing(errno), systemErrorText(errno)};
    return nullptr;
  }
  struct stat status;
  // POSIX lets a directory be opened for reading; DOS does not, and neither do we.
  const int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  if (error != 0) {
    failure = {true, systemErrorText(error)};
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInput>(fd, true, identityOf(fd));
}

std::unique_ptr<RawInput> openStandardInput() {
  return std::make_unique<PosixInput>(STDIN_FILENO, false, identityOf(STDIN_FILENO));
}

}  // namespace prn
