// Reading a driver description as DOS text, through a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace prn {

// Which file an open file is, whatever name it was opened by: the device (volume) holding it
// and its number there. Two names with the same identity are one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A raw byte source: a file, or bytes held in memory (tests and fuzzers).
class RawInput {
 public:
  virtual ~RawInput() = default;
  // Reads up to `size` bytes into `buffer`: the count read, 0 at the end, -1 on a read error.
  virtual std::ptrdiff_t readSome(char* buffer, std::size_t size) = 0;
  // The identity of the regular file being read; null for bytes in memory, a pipe or a
  // device, which no output file can overwrite.
  virtual std::optional<FileIdentity> identity() const { return std::nullopt; }
  // After a failed read, the system's words for why (empty when it gave none).
  virtual std::string failureReason() const { return {}; }
};

class MemoryInput final : public RawInput {
 public:
  // Each read hands over at most `largestRead` bytes, as a pipe may.
  explicit MemoryInput(std::string_view bytes, std::size_t largestRead = SIZE_MAX)
      : bytes_(bytes), largestRead_(largestRead) {}
  std::ptrdiff_t readSome(char* buffer, std::size_t size) override;

  // The bytes handed over so far.
  std::size_t served() const { return served_; }

 private:
  std::string_view bytes_;
  std::size_t largestRead_;
  std::size_t served_ = 0;
};

// Why a file could not be opened for reading.
struct OpenFailure {
  bool exists = false;  // it is there, but cannot be read (or is a directory)
  std::string reason;   // the system's words, as "Permission denied"
};

// Opens an existing file for reading; null when it cannot be opened or is a directory.
std::unique_ptr<RawInput> openInputFile(const std::string& path);
// The same, saying in `failure` why when it cannot.
std::unique_ptr<RawInput> openInputFile(const std::string& path, OpenFailure& failure);

// The standard input of the process, as bytes on every host (no newline translation); it stays
// open when the source is released.
std::unique_ptr<RawInput> openStandardInput();

// Shown each block of filtered text once, in order, before the stream reads the next one
// over it: a way to follow the text as it streams past without reading it a second time.
class TextTap {
 public:
  virtual ~TextTap() = default;
  // The block [begin, end) starts at `offset` in the filtered text.
  virtual void blockDone(const char* begin, const char* end, std::uint64_t offset) = 0;
};

// The DOS text view of a raw source: every carriage return is dropped, a Ctrl-Z ends the
// input, all other bytes pass unchanged. get() is the reader's per-character path, so it
// touches only the buffer; the filtering happens once per block in refill().
class DosTextStream {
 public:
  static constexpr int kEnd = -1;

  explicit DosTextStream(RawInput& input) : input_(input) {}
  DosTextStream(const DosTextStream&) = delete;
  DosTextStream& operator=(const DosTextStream&) = delete;

  // The next character, 0 to 255, or kEnd once the input is over (end, Ctrl-Z or read error).
  int get() {
    if (next_ == limit_ && !fill()) return kEnd;
    return static_cast<unsigned char>(*next_++);
  }
  // Makes sure characters are waiting in the buffer, reading the next block when it is empty;
  // false once the input is over.
  bool fill() { return next_ != limit_ || refill(); }
  // Scanning the buffer in place: the waiting characters are [cursor(), limit()); consume()
  // moves the cursor forward to a point within them. A scan may load kReadPast bytes past
  // limit() (whole blocks at a time); they are NULs and belong to no input, so a scan that
  // stops at a NUL stops at the limit too.
  static constexpr std::size_t kReadPast = 64;
  const char* cursor() const { return next_; }
  const char* limit() const { return limit_; }
  void consume(const char* to) { next_ = to; }

  // True when the input ended because a read failed.
  bool failed() const { return failed_; }
  // Why that read failed, in the system's words.
  std::string failureReason() const { return input_.failureReason(); }

  // Shown every block before the next one replaces it; null for none (the translator's run).
  void setTap(TextTap* tap) { tap_ = tap; }
  // The current block from its start: [blockBegin(), limit()) follows the blocks shown.
  const char* blockBegin() const { return buffer_; }
  // Characters delivered so far, counted after the filtering.
  std::uint64_t offset() const { return offsetAt(next_); }
  // The offset of a point in [cursor(), limit()].
  std::uint64_t offsetAt(const char* point) const {
    return delivered_ + static_cast<std::uint64_t>(point - buffer_);
  }

 private:
  bool refill();

  static constexpr std::size_t kBufferSize = 64 * 1024;
  RawInput& input_;
  // refill() zeroes the kReadPast bytes after the limit: what a scan loads there is never
  // uninitialised memory, and a NUL stands at the limit.
  char buffer_[kBufferSize + kReadPast];
  const char* next_ = buffer_;
  const char* limit_ = buffer_;
  std::uint64_t delivered_ = 0;  // characters of the blocks before the current one
  bool finished_ = false;
  bool failed_ = false;
  TextTap* tap_ = nullptr;
};

}  // namespace prn
