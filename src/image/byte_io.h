// Little-endian fields of the driver file, written and read by the same shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_input.h"

namespace prn {

// What a sink of bytes alone does with the names of a layout of the file (which
// DriverLayoutWriter records): the element is written, and the names are never made.
template <typename Sink>
class UnnamedParts {
 public:
  template <typename Name, typename Body>
  void element(Name&&, Body&& body, bool /*string*/ = false) {
    body();
  }
  template <typename Name>
  void slot(bool present, Name&&) {
    static_cast<Sink&>(*this).slot(present);
  }
  // A table of elements kept in the file's own form (SequenceTable): its bytes in one piece.
  template <typename Table, typename NameOf>
  void elements(const Table& table, NameOf&& /*nameOf*/) {
    static_cast<Sink&>(*this).bytes(table.counted());
  }
};

// The fields made of single bytes, for a sink that writes them one at a time: a 16-bit number
// low byte first, and a slot, which holds only a mark (1 for a present item, 0 for an absent
// one) and two bytes of 0.
template <typename Sink>
class ByteFields : public UnnamedParts<Sink> {
 public:
  void u16(std::uint16_t value) {
    sink().u8(static_cast<std::uint8_t>(value & 0xFF));
    sink().u8(static_cast<std::uint8_t>(value >> 8));
  }
  using UnnamedParts<Sink>::slot;
  void slot(bool present) {
    u16(present ? 1 : 0);
    u16(0);
  }

 private:
  Sink& sink() { return static_cast<Sink&>(*this); }
};

class ByteWriter : public ByteFields<ByteWriter> {
 public:
  // Room for `size` bytes in one piece, so that the file's bytes are never copied to grow.
  void reserve(std::size_t size) { bytes_.reserve(size); }
  void u8(std::uint8_t value) { bytes_ += static_cast<char>(value); }
  void bytes(std::string_view data) { bytes_ += data; }

  std::size_t size() const { return bytes_.size(); }
  const std::string& result() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The shape of ByteWriter that only counts: the size of a file before it is written.
class ByteCounter : public UnnamedParts<ByteCounter> {
 public:
  void u8(std::uint8_t) { ++size_; }
  void u16(std::uint16_t) { size_ += 2; }
  using UnnamedParts::slot;
  void slot(bool) { size_ += 4; }
  void bytes(std::string_view data) { size_ += data.size(); }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// The shape of ByteWriter that hands its bytes on as they come, through a buffer of a fixed
// size that every full chunk, and the last one, is handed on from; nothing holds them whole.
class ChunkWriter : public ByteFields<ChunkWriter> {
 public:
  // Thrown out of a write when `take` refuses a chunk, so that nothing more is made.
  struct Refused {};

  // `take` receives each chunk; the buffer is `capacity` bytes at `buffer`, not owned.
  ChunkWriter(char* buffer, std::size_t capacity, const std::function<bool(std::string_view)>& take)
      : buffer_(buffer), capacity_(capacity), take_(take) {}

  void u8(std::uint8_t value) {
    if (used_ == capacity_) flush();
    buffer_[used_++] = static_cast<char>(value);
  }
  void bytes(std::string_view data);
  // Hands on what the buffer still holds; the writer may then go on as if new.
  void finish() {
    if (used_ != 0) flush();
  }

 private:
  // Hands on the buffer's bytes, and empties it; throws Refused when they are not taken.
  void flush();
  // Hands on `chunk`; throws Refused when it is not taken.
  void hand(std::string_view chunk);

  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  const std::function<bool(std::string_view)>& take_;
};

// Reads fields from bytes held in memory, or from a file as the reads go, through a buffer
// of its own; a read past the end throws ByteReader::Truncated. A read error ends the bytes
// as the end of the file does. Nothing is reserved for what the bytes have not yet shown:
// the buffer has a fixed size and grows only for a single read larger than it, as the bytes
// of that read arrive.
class ByteReader {
 public:
  struct Truncated {};

  explicit ByteReader(std::string_view data)
      : next_(data.data()), limit_(data.data() + data.size()) {}
  // Reads `input` as far as the reads go, no further than the block in hand. With `kept`,
  // every byte read is appended to it as well.
  explicit ByteReader(RawInput& input, std::string* kept = nullptr);
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(*take(1));
  }
  std::uint16_t u16() {
    need(2);
    const char* at = take(2);
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(at[0]) |
                                      static_cast<std::uint8_t>(at[1]) << 8);
  }
  std::uint32_t u32() {
    std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
  }
  bool slot() { return u32() != 0; }
  // The next `count` bytes; they stay valid until the next read.
  std::string_view bytes(std::size_t count) {
    need(count);
    return {take(count), count};
  }

  // True when no byte is left.
  bool atEnd();
  // Reads what is left, keeping none of it, but stops once `most` bytes have been read (an
  // endless input ends there too); the number of bytes read, at most `most`.
  std::uint64_t skipRest(std::uint64_t most = UINT64_MAX);

 private:
  void need(std::size_t count) {
    if (count > static_cast<std::size_t>(limit_ - next_)) refill(count);
  }
  const char* take(std::size_t count) {
    const char* at = next_;
    next_ += count;
    if (kept_) kept_->append(at, count);
    return at;
  }
  // Makes `count` bytes wait in the buffer, or throws Truncated.
  void refill(std::size_t count);

  const char* next_;
  const char* limit_;
  RawInput* input_ = nullptr;
  std::string* kept_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace prn
