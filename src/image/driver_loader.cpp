#include "image/driver_loader.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "base/diagnostic.h"
#include "image/driver_format.h"
#include "platform/driver_search.h"

namespace prn {
namespace {

// The loader's messages, printed alone: no prefix, no line end.
constexpr Message kBadMagic{Fault::DamagedDriver, "Bad structure of printer driver file"};
constexpr Message kNoMemory{Fault::NoMemory, "No memory for printer driver"};
constexpr Message kTranslation{Fault::Unsupported, "TRANSLATION not yet implemented"};
constexpr Message kAssignmentParts{Fault::Unsupported,
                                   "ASSIGNMENT INIT/LOAD/TERM not yet implemented"};
constexpr Message kBadStructure{Fault::DamagedDriver, "Bad driver structure"};

[[noreturn]] void refuse(const Message& message) {
  throw Diagnostic(message.fault, std::string(message.format));
}

// `size` bytes that must hold a zero: the text before the first zero.
std::string zeroEndedText(ByteReader& in, std::size_t size) {
  const std::string_view bytes = in.bytes(size);
  const std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) refuse(kBadStructure);
  return std::string(bytes.substr(0, end));
}

// A file too short for the magic is refused as one with another magic.
void readMagic(ByteReader& in) {
  try {
    if (in.u16() == DRIVER_MAGIC) return;
  } catch (const ByteReader::Truncated&) {
  }
  refuse(kBadMagic);
}

// A font number must name one of the file's fonts.
void checkFontNumbers(std::span<const std::uint8_t> numbers, std::size_t fontCount) {
  for (std::uint8_t number : numbers)
    if (number >= fontCount) refuse(kBadStructure);
}

std::vector<std::uint8_t> byteArray(std::string_view bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Tables grow as their records are read, so a count that the file cannot back allocates
// nothing before the bytes run out.
class Loader {
 public:
  explicit Loader(ByteReader& in) : in_(in) {}

  // The elements in file order after the magic, each checked as soon as its bytes are read.
  void load(DriverImage& image) {
    const HeaderCounts counts = readHeader(in_, image.header, DRIVER_MAGIC);
    fontCount_ = counts.fontCount;
    loadRecords(image);
    for (unsigned i = 0; i < counts.initCount; ++i) image.initTable.push_back(viewSequence(in_));
    for (unsigned i = 0; i < counts.loadCount; ++i) image.loadTable.push_back(loadString(in_));
    for (std::size_t i = 0; i < image.fontCount(); ++i)
      loadFontBody(image.fontTable[i], announcesWidths_[i]);
    loadHeaderSequences(image.header);
    checkAllocation(counts.assignmentCount);
    for (unsigned i = 0; i < counts.assignmentCount; ++i) {
      image.assignmentTable.push_back(loadAssignmentRecord());
      image.assignmentNames.push_back(loadString(in_));
    }
    if (in_.u16() != DRIVER_TRAILER) refuse(kBadStructure);
  }

 private:
  // The scan, pass and font records. The scan table is made only for a non-zero count, so
  // only the other two can be refused as empty.
  void loadRecords(DriverImage& image) {
    const DriverHeader& header = image.header;
    for (unsigned i = 0; i < header.scanCount(); ++i)
      image.scanTable.push_back(readScanRecord(in_));
    checkAllocation(header.passCount);
    for (unsigned i = 0; i < header.passCount; ++i) image.passTable.push_back(readPassRecord(in_));
    checkAllocation(fontCount_);
    for (std::size_t i = 0; i < fontCount_; ++i) {
      FontRecord font;
      announcesWidths_.push_back(readFontRecord(in_, font));
      image.fontTable.push_back(std::move(font));
    }
  }

  void loadHeaderSequences(DriverHeader& h) {
    for (const HeaderField& field : kHeaderFields)
      if (const SequenceMember* sequence = field.sequence()) h.** sequence = loadSequence(in_);
  }

  void loadFontBody(FontRecord& font, bool hasWidths) {
    font.name = loadString(in_);
    font.fileName = loadOptionalString(in_);
    font.onSequence = loadSequence(in_);
    font.offSequence = loadSequence(in_);
    font.loadName = loadOptionalString(in_);
    // Only the record's widths slot announces the array; its length is the font's range.
    if (hasWidths) {
      if (!font.rangeDefined()) refuse(kBadStructure);
      font.widths = byteArray(in_.bytes(font.rangeSize()));
    }
    const std::uint16_t recodeCount = in_.u16();
    if (recodeCount != 0) {
      if (!font.rangeDefined() || recodeCount != font.rangeSize()) refuse(kBadStructure);
      RecodeTables recode;
      recode.font = byteArray(in_.bytes(recodeCount));
      checkFontNumbers(recode.font, fontCount_);
      recode.code = byteArray(in_.bytes(recodeCount));
      font.recode = std::move(recode);
    }
    // The record's translation slot stays as read; the listing refuses it.
    if (in_.u16() != 0) refuse(kTranslation);
  }

  AssignmentRecord loadAssignmentRecord() {
    const AssignmentRecord assignment = readAssignmentRecord(in_);
    if (assignment.init || assignment.load || assignment.term) refuse(kAssignmentParts);
    checkFontNumbers(assignment.fonts, fontCount_);
    return assignment;
  }

  ByteReader& in_;
  std::size_t fontCount_ = 0;
  std::vector<bool> announcesWidths_;  // per font record: a width array is in its body
};

}  // namespace

void checkAllocation(std::size_t size) {
  // The heap the format was made for hands out no block of zero bytes.
  if (size == 0) refuse(kNoMemory);
}

SequenceView viewSequence(ByteReader& in) {
  const std::uint16_t count = in.u16();
  if (count == 0) return std::nullopt;
  // A count byte holds at most 255.
  if (count > 255) refuse(kBadStructure);
  return in.bytes(count);
}

SequenceSlot loadSequence(ByteReader& in) {
  const SequenceView sequence = viewSequence(in);
  if (!sequence) return std::nullopt;
  return ByteSequence(*sequence);
}

std::string loadString(ByteReader& in) {
  const std::uint16_t size = in.u16();
  checkAllocation(size);
  return zeroEndedText(in, size);
}

std::optional<std::string> loadOptionalString(ByteReader& in) {
  const std::uint16_t size = in.u16();
  if (size == 0) return std::nullopt;
  return zeroEndedText(in, size);
}

std::unique_ptr<RawInput> openOnPath(const std::string& name,
                                     const std::optional<std::string>& pathValue) {
  for (const std::string& candidate : driverSearchCandidates(name, pathValue, hostPathWalks()))
    if (std::unique_ptr<RawInput> input = openInputFile(candidate)) return input;
  return nullptr;
}

std::unique_ptr<RawInput> openOnPath(const std::string& name) {
  return openOnPath(name, environmentPath());
}

bool loadDriver(DriverImage& image, const std::string& name) {
  const std::unique_ptr<RawInput> input = openOnPath(name);
  if (!input) return false;
  ByteReader in(*input);
  loadDriverFrom(image, in);
  return true;
}

void loadDriverBytes(DriverImage& image, std::string_view bytes) {
  ByteReader in(bytes);
  loadDriverFrom(image, in);
}

void loadDriverFrom(DriverImage& image, ByteReader& in) {
  DriverImage loaded;
  readMagic(in);
  try {
    Loader(in).load(loaded);
  } catch (const ByteReader::Truncated&) {
    refuse(kBadStructure);
  } catch (const std::bad_alloc&) {
    refuse(kNoMemory);
  }
  image = std::move(loaded);
}

}  // namespace prn
