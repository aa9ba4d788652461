// The driver file: the whole image as one block of bytes, or made piece by piece as it is
// written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "image/byte_io.h"
#include "image/driver_image.h"
#include "platform/output_file.h"

namespace prn {

// The bytes of the driver file for `image`. An item the format cannot hold (a font's
// translation table, an assignment's INIT, LOAD or TERM) stops it with a Diagnostic that names
// no command: a translation names its own last command in it.
std::string writeDriver(const DriverImage& image);

// The size of writeDriver's bytes for `image`, worked out without writing them; it stops with
// writeDriver's Diagnostic where writeDriver would.
std::size_t driverFileSize(const DriverImage& image);

// writeDriver's bytes for `image` as a file's content, made as they are written, a chunk at a
// time, through one buffer of `chunkSize` bytes: a driver of megabytes never needs its size in
// fresh memory nor a copy. Making it works out the size, so it throws writeDriver's Diagnostic
// before any byte is written anywhere. `image` must outlive it.
class DriverContent final : public FileContent {
 public:
  // Large enough that a write call per chunk costs next to nothing, small enough to stay in
  // the cache between the writer filling it and the kernel copying it out.
  static constexpr std::size_t kChunkSize = 64 * 1024;

  explicit DriverContent(const DriverImage& image, std::size_t chunkSize = kChunkSize);

  std::size_t size() const override { return size_; }
  bool writeTo(const Write& write) const override;

 private:
  const DriverImage* image_;
  std::size_t size_;
  // Every writing goes through it, so that one that starts again (another way of writing the
  // file) takes no new memory.
  mutable std::vector<char> buffer_;
};

// One element of the driver file that writeDriver writes, named for messages.
struct FileElement {
  std::size_t offset = 0, size = 0;
  std::string what;
  bool string = false;  // a counted string: its count comes first
};

// The mark of a slot in the header or in a font record.
struct SlotMark {
  std::size_t offset = 0;
  std::string what;
};

// The driver file with the place of every element and slot mark in it.
struct DriverLayout {
  std::string bytes;
  std::vector<FileElement> elements;  // in file order
  std::vector<SlotMark> slots;

  const FileElement* elementAt(std::size_t offset) const;
};

// writeDriver's bytes for `image`, and where each element lies in them.
DriverLayout layoutDriver(const DriverImage& image);

// A CountedString: length + 1 as a u16, the characters and a zero byte.
template <typename Out>
void writeString(Out& out, const std::string& text) {
  out.u16(static_cast<std::uint16_t>(text.size() + 1));
  out.bytes(text);
  out.u8(0);
}

// An optional string: the u16 0 alone when absent.
template <typename Out>
void writeOptionalString(Out& out, const std::optional<std::string>& text) {
  if (text)
    writeString(out, *text);
  else
    out.u16(0);
}

}  // namespace prn
