// Replacing a driver file safely: it is checked before the translation, left untouched by a
// failing one, and replaced whole by a successful one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace prn {

class OutputFile {
 public:
  // Checks, without creating or changing anything, that `path` can receive the driver file:
  // an existing regular file must be writable, a new one must have a writable directory, and
  // a directory, an empty name or a missing directory is refused. Null when refused.
  static std::optional<OutputFile> prepare(const std::string& path);

  // Writes `bytes` as the file's whole content. A regular file (also one reached through a
  // symbolic link) is replaced by writing a temporary file in the same directory and renaming
  // it over the target; an existing file keeps its mode, a new one gets 0666 minus the umask.
  // Anything else (a character device, a FIFO) is written directly. False when any step
  // fails; the target is then as it was, and no temporary file is left behind.
  bool commit(std::string_view bytes) const;

  const std::string& path() const { return path_; }

 private:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace prn
