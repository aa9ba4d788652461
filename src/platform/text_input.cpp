#include "platform/text_input.h"

#include <algorithm>
#include <cstring>

namespace prn {

std::unique_ptr<RawInput> openInputFile(const std::string& path) {
  OpenFailure failure;
  return openInputFile(path, failure);
}

std::ptrdiff_t MemoryInput::readSome(char* buffer, std::size_t size) {
  const std::size_t count = std::min({size, bytes_.size(), largestRead_});
  if (count != 0) std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  served_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool DosTextStream::refill() {
  // Once a block, so a run without a tap pays one test per 64 KiB.
  if (tap_ && limit_ != buffer_) tap_->blockDone(buffer_, limit_, delivered_);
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
    std::size_t size = std::min(static_cast<std::size_t>(count), kBufferSize);
    // Nothing after a Ctrl-Z belongs to the text, not even what is still in the file.
    if (const void* stop = std::memchr(buffer_, '\x1a', size)) {
      size = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_);
      finished_ = true;
    }
    // Compact from the first carriage return on; most blocks have none, or few.
    char* out = buffer_ + size;
    if (void* first = std::memchr(buffer_, '\r', size)) {
      out = static_cast<char*>(first);
      for (const char* in = out + 1; in != buffer_ + size; ++in)
        if (*in != '\r') *out++ = *in;
    }
    if (out != buffer_) {
      limit_ = out;
      std::memset(out, 0, kReadPast);
      return true;
    }
  }
  return false;
}

}  // namespace prn
