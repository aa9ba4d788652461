// Little-endian fields of the driver file, written and read by the same shapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prn {

class ByteWriter {
 public:
  // Room for `size` bytes in one piece, so that the file's bytes are never copied to grow.
  void reserve(std::size_t size) { bytes_.reserve(size); }
  void u8(std::uint8_t value) { bytes_ += static_cast<char>(value); }
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value & 0xFF));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  // A slot holds only a mark: 1 for a present item, 0 for an absent one.
  void slot(bool present) {
    u16(present ? 1 : 0);
    u16(0);
  }
  void bytes(std::string_view data) { bytes_ += data; }

  // The names of elements and slot marks are for a layout of the file (DriverLayoutWriter);
  // the bytes alone need none, so `name` is never called here.
  template <typename Name, typename Body>
  void element(Name&&, Body&& body, bool /*string*/ = false) {
    body();
  }
  template <typename Name>
  void slot(bool present, Name&&) {
    slot(present);
  }

  std::size_t size() const { return bytes_.size(); }
  const std::string& result() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The shape of ByteWriter that only counts: the size of a file before it is written.
class ByteCounter {
 public:
  void u8(std::uint8_t) { ++size_; }
  void u16(std::uint16_t) { size_ += 2; }
  void slot(bool) { size_ += 4; }
  void bytes(std::string_view data) { size_ += data.size(); }
  template <typename Name, typename Body>
  void element(Name&&, Body&& body, bool /*string*/ = false) {
    body();
  }
  template <typename Name>
  void slot(bool present, Name&&) {
    slot(present);
  }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// Reads fields from a block of bytes; a read past the end throws ByteReader::Truncated.
class ByteReader {
 public:
  struct Truncated {};

  explicit ByteReader(std::string_view data) : data_(data) {}

  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::uint16_t u16() {
    std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  std::uint32_t u32() {
    std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
  }
  bool slot() { return u32() != 0; }
  std::string_view bytes(std::size_t count) {
    need(count);
    std::string_view out = data_.substr(pos_, count);
    pos_ += count;
    return out;
  }

  std::size_t remaining() const { return data_.size() - pos_; }
  std::size_t position() const { return pos_; }

 private:
  void need(std::size_t count) const {
    if (count > data_.size() - pos_) throw Truncated{};
  }

  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace prn
