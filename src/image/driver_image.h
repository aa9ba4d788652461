// The in-memory driver: header, tables and the flags of the block commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "image/sequence_table.h"

namespace prn {

inline constexpr std::uint16_t DRIVER_MAGIC = 2108;
inline constexpr std::uint16_t DRIVER_TRAILER = 2109;
inline constexpr std::uint8_t kNoInitialFont = 255;

// The first byte of a three-byte parameter group inside a sequence.
inline constexpr std::uint8_t kParameterGroup = 255;

// The ten SCAN parameters, in the order the header stores them (bytes 64 to 73), which is
// where the text processor reads them. A SCAN line may give them in any order, and the
// translator's list of its letters has an order of its own (the SCAN line's letters in
// Translation), which only decides which missing letter is reported first.
enum class ScanParam : std::size_t {
  Count,
  Height,
  Width,
  RowInc,
  ColInc,
  Ver,
  MsBot,
  Pad,
  NBit,
  Byte
};
// Their words, in the same order; a SCAN line names each by its first letter.
inline constexpr std::array<std::string_view, 10> kScanParamWords = {
    "SCAN", "HEIGHT", "WIDTH", "ROWINC", "COLINC", "VER", "MSBOT", "PAD", "NBIT", "BYTE"};

struct DriverHeader {
  // At program start there is no driver: the magic is the trailer's value.
  std::uint16_t magic = DRIVER_TRAILER;
  SequenceSlot printOn, printOff;
  SequenceSlot graphicsOn, graphicsOff;
  std::int16_t graphicsDensity = 0, graphicsMax = 0;
  SequenceSlot horizontalMovement;
  std::int16_t hmi = 0, horizontalMax = 0;
  SequenceSlot verticalMovement, startPage, endPage;
  std::int16_t vmi = 0, verticalMax = 0;
  SequenceSlot underlineOn, underlineOff;
  std::uint8_t underlinePass = 0, underlineBit = 0;
  std::array<std::uint8_t, kScanParamWords.size()> scanParams{};
  std::uint8_t passCount = 0;
  std::uint8_t qualityLevels = 0;
  std::uint8_t initialFont = 0;

  std::uint8_t& scanParam(ScanParam param) { return scanParams[static_cast<std::size_t>(param)]; }
  std::uint8_t scanCount() const { return scanParams[static_cast<std::size_t>(ScanParam::Count)]; }
};

struct RecodeTables {
  std::vector<std::uint8_t> font;  // recodeFont: the font that prints each code
  std::vector<std::uint8_t> code;  // recodeCode: the code sent in that font
};

struct FontRecord {
  std::string name;
  std::optional<std::string> fileName;  // graphical fonts only
  std::uint8_t first = 255, last = 0, width = 0, spaceWidth = 0;
  SequenceSlot onSequence, offSequence;
  std::optional<std::string> loadName;
  std::optional<std::vector<std::uint8_t>> widths;  // PROPORTIONAL, one entry per code
  std::optional<RecodeTables> recode;
  bool translation = false;  // the slot's mark; no translation table is ever built
  std::uint32_t reserved = 0;

  bool rangeDefined() const { return first <= last; }
  // last - first + 1 as a 16-bit number: 256 for the full range.
  std::uint16_t rangeSize() const { return static_cast<std::uint16_t>(last - first + 1); }
};

struct ScanRecord {
  std::uint8_t row = 0, col = 0, start = 0, end = 0;
};

struct PassRecord {
  std::uint8_t vert = 0, scan = 0, quality = 0, when = 0, addScan = 0;
};

struct AssignmentRecord {
  std::array<std::uint8_t, kAssignmentSlots> fonts{};
  bool init = false, load = false, term = false;  // reserved slots' marks
};

struct DriverImage {
  DriverHeader header;
  SequenceTable initTable;
  std::vector<std::string> loadTable;
  std::vector<FontRecord> fontTable;
  std::vector<ScanRecord> scanTable;
  std::vector<PassRecord> passTable;
  std::vector<AssignmentRecord> assignmentTable;
  std::vector<std::string> assignmentNames;  // entry i names assignmentTable[i]

  bool printDefined = false;
  bool graphicsDefined = false;
  bool horizontalDefined = false;
  bool verticalDefined = false;
  bool underlineDefined = false;
  bool scanLineRead = false;  // SCAN's parameters are given once per run

  std::size_t fontCount() const { return fontTable.size(); }
  std::size_t initCount() const { return initTable.size(); }
  std::size_t loadCount() const { return loadTable.size(); }
  std::size_t assignmentCount() const { return assignmentTable.size(); }
};

// Turns `image` into an empty driver; the flags are left as they are.
void initDriverImage(DriverImage& image);

// "font 'roman'": how messages name a font.
std::string fontLabel(const FontRecord& font);

// The number of the finished font named exactly `name`, or -1.
int findFont(const DriverImage& image, std::string_view name);

}  // namespace prn
