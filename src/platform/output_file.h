// Replacing a driver file safely: it is checked before the translation, left untouched by a
// failing one, and replaced by a successful one, which changes its bytes and nothing else.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_input.h"

namespace prn {

// The whole content of a file, made as it is written: handed on in pieces, in order, as often
// as it is asked for (a write that must be done another way starts again from the first
// byte). Its size is known before any piece is made.
class FileContent {
 public:
  // Takes the next piece; false when it could not be written, with errno (or the system's last
  // error) telling why.
  using Write = std::function<bool(std::string_view)>;

  virtual ~FileContent() = default;
  virtual std::size_t size() const = 0;
  // Hands every byte to `write`, piece after piece; false as soon as `write` returns false,
  // without making the rest.
  virtual bool writeTo(const Write& write) const = 0;
};

// Bytes already held in memory, as one piece.
class HeldContent final : public FileContent {
 public:
  explicit HeldContent(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  bool writeTo(const Write& write) const override { return write(bytes_); }

 private:
  std::string_view bytes_;
};

// The pieces of `content` as one string, for a layer that writes a file from one block.
inline std::string wholeContent(const FileContent& content) {
  std::string bytes;
  bytes.reserve(content.size());
  content.writeTo([&](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

class OutputFile {
 public:
  enum class Outcome {
    Written,
    // Nothing was written: the target keeps its old bytes (unless the device itself failed
    // while they were being overwritten in place).
    Failed,
    // The target was written in place where no space could be reserved for it first, and the
    // write failed: it may hold part of the new bytes.
    FailedUnreserved,
  };

  // Checks, without creating or changing anything, that `path` can receive the driver file:
  // an existing regular file must be writable, a new one must have a writable directory, and
  // a directory, an empty name or a missing directory is refused, as is the file that
  // `source` reads under any of its names (a link, another path, a hard link). Null when
  // refused.
  static std::optional<OutputFile> prepare(const std::string& path,
                                           const RawInput* source = nullptr);

  // Writes `content` as the file's whole content. A new regular file gets 0666 minus the umask.
  // An existing one (also one reached through a symbolic link) keeps its owner, group, mode,
  // extended attributes and hard links: it is replaced by a file made beside it, unnamed
  // until it is complete, and renamed over it; where that file could not be given all of
  // them (or the directory takes no new file), the bytes are written into the existing file,
  // with its space reserved first and the catchable signals held off meanwhile. Runs writing
  // the same file, under any of its names, take turns: each holds a lock on the existing file
  // for the whole write. An unnamed file vanishes with the process however it ends; where the
  // file system has none, the named one is removed by every catchable signal that would end
  // the process, before it does. A write beyond the file-size limit fails rather than ending
  // the process. Anything else (a character device, a FIFO) is written directly. When it
  // fails, `reason`, if given, receives the system's words for why, where it gave any. A
  // failure while the content is being made and written leaves the target as any other
  // failure does.
  Outcome commit(const FileContent& content, std::string* reason = nullptr) const;
  Outcome commit(std::string_view bytes, std::string* reason = nullptr) const {
    return commit(HeldContent(bytes), reason);
  }

  const std::string& path() const { return path_; }

 private:
  explicit OutputFile(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace prn
