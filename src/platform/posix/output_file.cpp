#include "platform/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace prn {
namespace {

// The same bound as the kernel's, so a loop of links is refused rather than followed.
constexpr int kMaxLinkHops = 40;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> readLink(const std::string& path, std::size_t sizeHint) {
  // Some links (those in /proc) report a size of 0, so grow until the text fits.
  std::vector<char> text(sizeHint < 256 ? 256 : sizeHint + 1);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < text.size()) {
      return std::string(text.data(), static_cast<std::size_t>(length));
    }
    text.resize(text.size() * 2);
  }
}

// Follows symbolic links in the last component until it names something that is not a link
// or does not exist. Null on a loop or an unreadable link.
std::optional<std::string> finalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) return current;
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) return current;
    if (hop == kMaxLinkHops) break;
    std::optional<std::string> target = readLink(current, static_cast<std::size_t>(status.st_size));
    if (!target || target->empty()) return std::nullopt;
    if ((*target)[0] == '/') {
      current = std::move(*target);
    } else {
      // A relative link is relative to the directory holding the link, not to ours.
      std::string directory = directoryOf(current);
      if (directory == ".") {
        current = std::move(*target);
      } else {
        if (directory.back() != '/') directory += '/';
        current = directory + *target;
      }
    }
  }
  return std::nullopt;
}

bool canOpenForWriting(const std::string& path) {
  // No O_TRUNC: the probe must leave the file as it is. O_NONBLOCK keeps it from waiting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool canCreateIn(const std::string& directory) {
  struct stat status;
  return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         ::access(directory.c_str(), W_OK | X_OK) == 0;
}

bool writeDirectly(const std::string& path, std::string_view bytes) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = posix::writeAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

int createTemporary(const std::string& directory, const std::string& base, std::string& name) {
  static std::atomic<unsigned> counter{0};
  // Keep the temporary name within NAME_MAX even for a target whose own name is near it.
  const std::string stem = base.substr(0, 200);
  const std::string prefix = (directory.back() == '/' ? directory : directory + '/') + '.' + stem +
                             '.' + std::to_string(::getpid()) + '.';
  for (int attempt = 0; attempt != 1000; ++attempt) {
    name = prefix + std::to_string(counter.fetch_add(1)) + ".tmp";
    // 0666 so that a new driver file gets the user's umask, as any other new file does.
    const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

bool replaceRegular(const std::string& target, std::string_view bytes) {
  const std::string base = baseNameOf(target);
  if (base.empty()) return false;
  struct stat existing;
  bool existed = ::stat(target.c_str(), &existing) == 0;
  if (!existed && errno != ENOENT) return false;
  if (existed && !S_ISREG(existing.st_mode)) return false;

  const std::string directory = directoryOf(target);
  std::string temporary;
  const int fd = createTemporary(directory, base, temporary);
  if (fd < 0) return false;
  bool ok = posix::writeAll(fd, bytes);
  if (ok && existed) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  // close() is where some file systems report a failed write, so its result counts.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable; the file is already in place, so this is best effort.
  const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    ::fsync(directoryFd);
    ::close(directoryFd);
  }
  return true;
}

}  // namespace

std::optional<OutputFile> OutputFile::prepare(const std::string& path) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::nullopt;
    // Opening a FIFO, even briefly, would wake a waiting reader and hand it an early end of
    // file; so a FIFO is only checked for permission, and commit() waits for its reader.
    if (S_ISFIFO(status.st_mode)) {
      if (::access(path.c_str(), W_OK) != 0) return std::nullopt;
      return OutputFile(path);
    }
    if (!canOpenForWriting(path)) return std::nullopt;
    return OutputFile(path);
  }
  if (errno != ENOENT) return std::nullopt;
  // A dangling symbolic link stays a link: the file it names is created, in its directory.
  const std::optional<std::string> target = finalTarget(path);
  if (!target || target->back() == '/') return std::nullopt;
  if (!canCreateIn(directoryOf(*target))) return std::nullopt;
  return OutputFile(path);
}

bool OutputFile::commit(std::string_view bytes) const {
  if (path_.empty() || path_.back() == '/') return false;
  struct stat status;
  if (::stat(path_.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return false;
    if (!S_ISREG(status.st_mode)) return writeDirectly(path_, bytes);
  } else if (errno != ENOENT) {
    return false;
  }
  const std::optional<std::string> target = finalTarget(path_);
  if (!target) return false;
  return replaceRegular(*target, bytes);
}

}  // namespace prn
