// The files of a module live in its memory: no other process writes them, no signal ends the
// run halfway and there are no owners or attributes to keep, so the bytes simply replace the
// file's content.
#include "platform/output_file.h"

#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/write_all.h"
#include "platform/system_error.h"

namespace prn {
namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<OutputFile> OutputFile::prepare(const std::string& path, const RawInput* source) {
  if (path.empty() || path.back() == '/') return std::nullopt;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::nullopt;
    const std::optional<FileIdentity> sourceIdentity =
        source != nullptr ? source->identity() : std::nullopt;
    const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                static_cast<std::uint64_t>(status.st_ino)};
    if (sourceIdentity && *sourceIdentity == identity) return std::nullopt;
    return OutputFile(path);
  }
  if (errno != ENOENT || !isDirectory(directoryOf(path))) return std::nullopt;
  return OutputFile(path);
}

// The pieces are gathered into one block: a module's file is its memory anyway.
OutputFile::Outcome OutputFile::commit(const FileContent& content, std::string* reason) const {
  const std::string bytes = wholeContent(content);
  int fd;
  do {
    fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  const bool written = fd >= 0 && posix::writeAll(fd, bytes);
  const int error = written ? 0 : errno;
  if (fd >= 0 && ::close(fd) != 0 && written) {
    if (reason != nullptr) *reason = lastSystemError();
    return Outcome::Failed;
  }
  if (written) return Outcome::Written;
  if (reason != nullptr && error != 0) *reason = systemErrorText(static_cast<unsigned long>(error));
  return Outcome::Failed;
}

}  // namespace prn
