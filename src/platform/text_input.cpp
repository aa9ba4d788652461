#include "platform/text_input.h"

#include <algorithm>
#include <cstring>

namespace prn {

std::ptrdiff_t MemoryInput::readSome(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size());
  if (count != 0) std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  return static_cast<std::ptrdiff_t>(count);
}

int DosTextStream::refill() {
  delivered_ += static_cast<std::uint64_t>(limit_ - buffer_);
  next_ = limit_ = buffer_;
  // A block may hold nothing but carriage returns, so read until something survives.
  while (!finished_) {
    const std::ptrdiff_t count = input_.readSome(buffer_, kBufferSize);
    if (count <= 0) {
      failed_ = count < 0;
      finished_ = true;
      break;
    }
    const std::size_t size = std::min(static_cast<std::size_t>(count), kBufferSize);
    // Compact in place: the write position never passes the read position.
    char* out = buffer_;
    for (std::size_t i = 0; i != size; ++i) {
      const char c = buffer_[i];
      if (c == '\r') continue;
      if (c == '\x1a') {
        // Nothing after a Ctrl-Z belongs to the text, not even what is still in the file.
        finished_ = true;
        break;
      }
      *out++ = c;
    }
    if (out != buffer_) {
      limit_ = out;
      next_ = buffer_ + 1;
      return static_cast<unsigned char>(buffer_[0]);
    }
  }
  return kEnd;
}

}  // namespace prn
