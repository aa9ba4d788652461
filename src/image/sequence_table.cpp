/*
 * Appends each sequence, behind its count, to one run of bytes and notes its starting offset;
 * reading cuts the run apart again at those offsets.
 */
#include "image/sequence_table.h"

#include <limits>

namespace prn {
namespace {

// writeSequence's bytes appended to the table's run.
class RunWriter : public ByteFields<RunWriter> {
 public:
  explicit RunWriter(std::vector<char>& run) : run_(run) {}
  void u8(std::uint8_t value) { run_.push_back(static_cast<char>(value)); }
  void bytes(std::string_view data) { run_.insert(run_.end(), data.begin(), data.end()); }

 private:
  std::vector<char>& run_;
};

// Two count bytes and at most 255 sequence bytes, 257 in all.
constexpr std::size_t kLargestCounted = 2 + std::numeric_limits<std::uint8_t>::max();

}  // namespace

void SequenceTable::reserve(std::size_t count) {
  counted_.reserve(count * kLargestCounted);
  starts_.reserve(count);
}

void SequenceTable::push_back(SequenceView sequence) {
  // Must come before the write, while the run's size is still the new entry's offset.
  starts_.push_back(static_cast<std::uint32_t>(counted_.size()));
  RunWriter out(counted_);
  writeSequence(out, sequence);
}

std::string_view SequenceTable::countedAt(std::size_t i) const {
  const std::size_t start = starts_[i];
  // The last entry ends with the run: starts 0 and 4 in a run of 6 bytes give sizes 4 and 2.
  const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : counted_.size();
  // The view points into counted_, so it lasts only until the run is reallocated or cleared.
  return {counted_.data() + start, end - start};
}

SequenceView SequenceTable::operator[](std::size_t i) const {
  const std::string_view entry = countedAt(i);
  if (entry.size() == 2) return std::nullopt;  // the count 0 alone
  return entry.substr(2);
}

}  // namespace prn
