// Printer control sequences as the driver holds them, and the table of INIT sequences kept in
// the file's own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/byte_io.h"

namespace prn {

// The bytes of a printer control sequence, without its count byte (the count is size(), 1 to
// 255 as the translator builds it). An absent sequence is an empty SequenceSlot.
using ByteSequence = std::string;
using SequenceSlot = std::optional<ByteSequence>;
// A sequence seen where it is stored; a SequenceSlot turns into one of its own accord.
using SequenceView = std::optional<std::string_view>;

// A CountedSequence: the count as a u16, then the bytes; absent and empty give the u16 0.
template <typename Out>
void writeSequence(Out& out, SequenceView sequence) {
  if (!sequence || sequence->empty()) {
    out.u16(0);
    return;
  }
  out.u16(static_cast<std::uint16_t>(sequence->size()));
  out.bytes(*sequence);
}

// A table of sequences held as one run of writeSequence's bytes, in table order: the file's
// own form, which the writer hands on whole. Nothing is allocated for an entry, and room
// reserved ahead is touched only as far as it is filled. An entry reads back absent when it
// was absent or empty, as it does from the file.
class SequenceTable {
 public:
  class Iterator;

  // Room for `count` entries of the largest size a count byte allows, taken at once.
  void reserve(std::size_t count);
  std::size_t capacity() const { return starts_.capacity(); }
  void push_back(SequenceView sequence);
  void clear() {
    counted_.clear();
    starts_.clear();
  }

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  SequenceView operator[](std::size_t i) const;
  Iterator begin() const;
  Iterator end() const;

  // Every entry's CountedSequence, in table order, and entry i's alone.
  std::string_view counted() const { return {counted_.data(), counted_.size()}; }
  std::string_view countedAt(std::size_t i) const;

 private:
  std::vector<char> counted_;
  std::vector<std::uint32_t> starts_;  // where each entry's count begins in counted_
};

class SequenceTable::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = SequenceView;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = SequenceView;

  Iterator() = default;
  Iterator(const SequenceTable* table, std::size_t index) : table_(table), index_(index) {}
  SequenceView operator*() const { return (*table_)[index_]; }
  Iterator& operator++() {
    ++index_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator before = *this;
    ++index_;
    return before;
  }
  bool operator==(const Iterator& other) const { return index_ == other.index_; }

 private:
  const SequenceTable* table_ = nullptr;
  std::size_t index_ = 0;
};

inline SequenceTable::Iterator SequenceTable::begin() const {
  return {this, 0};
}
inline SequenceTable::Iterator SequenceTable::end() const {
  return {this, size()};
}

}  // namespace prn
