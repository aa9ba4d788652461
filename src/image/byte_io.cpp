#include "image/byte_io.h"

#include <algorithm>
#include <cstring>

namespace prn {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void ChunkWriter::bytes(std::string_view data) {
  while (data.size() > capacity_ - used_) {
    // A whole chunk of bytes that lie in memory already goes on from where they lie: copying
    // it through the buffer would be one pass more over it.
    if (used_ == 0) {
      hand(data.substr(0, capacity_));
      data.remove_prefix(capacity_);
      continue;
    }
    const std::size_t room = capacity_ - used_;
    std::memcpy(buffer_ + used_, data.data(), room);
    used_ = capacity_;
    data.remove_prefix(room);
    flush();
  }
  if (data.empty()) return;
  std::memcpy(buffer_ + used_, data.data(), data.size());
  used_ += data.size();
}

void ChunkWriter::flush() {
  const std::size_t used = used_;
  used_ = 0;
  hand(std::string_view(buffer_, used));
}

void ChunkWriter::hand(std::string_view chunk) {
  if (!take_(chunk)) throw Refused{};
}

ByteReader::ByteReader(RawInput& input, std::string* kept)
    : next_(nullptr), limit_(nullptr), input_(&input), kept_(kept), buffer_(kBlockSize) {
  next_ = limit_ = buffer_.data();
}

void ByteReader::refill(std::size_t count) {
  if (!input_) throw Truncated{};
  // What is left goes to the front, and the reads fill the rest.
  const std::size_t waiting = static_cast<std::size_t>(limit_ - next_);
  if (waiting != 0) std::memmove(buffer_.data(), next_, waiting);
  std::size_t filled = waiting;
  while (filled < count) {
    // Room for more only once the bytes already there fill the buffer.
    if (filled == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::ptrdiff_t got = input_->readSome(buffer_.data() + filled, buffer_.size() - filled);
    if (got <= 0) {
      input_ = nullptr;  // the end, or a read error: nothing more is read
      next_ = buffer_.data();
      limit_ = next_ + filled;
      throw Truncated{};
    }
    filled += static_cast<std::size_t>(got);
  }
  next_ = buffer_.data();
  limit_ = next_ + filled;
}

bool ByteReader::atEnd() {
  if (next_ != limit_) return false;
  try {
    refill(1);
  } catch (const Truncated&) {
    return true;
  }
  return false;
}

std::uint64_t ByteReader::skipRest(std::uint64_t most) {
  std::uint64_t count = static_cast<std::uint64_t>(limit_ - next_);
  next_ = limit_;
  while (input_ && count < most) {
    const std::ptrdiff_t got = input_->readSome(buffer_.data(), buffer_.size());
    if (got <= 0) break;
    count += static_cast<std::uint64_t>(got);
  }
  input_ = nullptr;
  return std::min(count, most);
}

}  // namespace prn
