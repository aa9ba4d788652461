// The in-memory driver: header, tables and the flags of the block commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prn {

inline constexpr std::uint16_t DRIVER_MAGIC = 2108;
inline constexpr std::uint16_t DRIVER_TRAILER = 2109;
inline constexpr std::uint8_t NO_INITIAL_FONT = 255;

inline constexpr std::size_t HEADER_SIZE = 77;
inline constexpr std::size_t FONT_RECORD_SIZE = 44;
inline constexpr std::size_t SCAN_RECORD_SIZE = 4;
inline constexpr std::size_t PASS_RECORD_SIZE = 5;
inline constexpr std::size_t ASSIGNMENT_RECORD_SIZE = 20;

// Room the tables are given; the commands accept one entry fewer for INIT, LOAD and ASSIGNMENT.
inline constexpr std::size_t INIT_TABLE_SIZE = 8192;
inline constexpr std::size_t LOAD_TABLE_SIZE = 20;
inline constexpr std::size_t FONT_TABLE_SIZE = 50;
inline constexpr std::size_t ASSIGNMENT_TABLE_SIZE = 50;

// The bytes of a printer control sequence, without its count byte (the count is size(), 1 to
// 255 as the translator builds it). An absent sequence is an empty SequenceSlot.
using ByteSequence = std::string;
using SequenceSlot = std::optional<ByteSequence>;

// scanParams, in their stored order.
enum ScanParam : std::size_t {
  SCAN_COUNT,
  HEIGHT,
  WIDTH,
  ROWINC,
  COLINC,
  VER,
  MSBOT,
  PAD,
  NBIT,
  BYTE
};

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
  std::array<std::uint8_t, 10> scanParams{};
  std::uint8_t passCount = 0;
  std::uint8_t qualityLevels = 0;
  std::uint8_t initialFont = 0;

  std::uint8_t scanCount() const { return scanParams[SCAN_COUNT]; }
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
  std::array<std::uint8_t, 8> fonts{};
  bool init = false, load = false, term = false;  // reserved slots' marks
};

struct DriverImage {
  DriverHeader header;
  std::vector<SequenceSlot> initTable;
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

  std::size_t fontCount() const { return fontTable.size(); }
  std::size_t initCount() const { return initTable.size(); }
  std::size_t loadCount() const { return loadTable.size(); }
  std::size_t assignmentCount() const { return assignmentTable.size(); }
};

// Turns `image` into an empty driver; the flags are left as they are.
void initDriverImage(DriverImage& image);

}  // namespace prn
