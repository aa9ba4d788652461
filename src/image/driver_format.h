// The fixed-size parts of the driver file: the header and the four records. Each has one
// writer and one reader here, so the two directions cannot drift apart, and the header's
// fields are listed once, in kHeaderFields, which every other part of the system reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/operands.h"
#include "image/byte_io.h"
#include "image/driver_image.h"

namespace prn {

// A header field that a block command sets: a sequence's slot, a 16-bit number or a byte.
using SequenceMember = SequenceSlot DriverHeader::*;
using WordMember = std::int16_t DriverHeader::*;
using ByteMember = std::uint8_t DriverHeader::*;
using HeaderMember = std::variant<SequenceMember, WordMember, ByteMember>;

struct HeaderField {
  std::string_view block;    // the command whose block sets the field
  std::string_view keyword;  // the keyword of that block
  HeaderMember member;
  bool required = false;  // the block ends with a check that it was given
  bool listed = true;     // the listing shows it

  const SequenceMember* sequence() const { return std::get_if<SequenceMember>(&member); }
  // What the keyword's line holds: the field's kind says it.
  constexpr Operand operand() const {
    if (std::holds_alternative<SequenceMember>(member)) return Operand::Sequence;
    return std::holds_alternative<WordMember>(member) ? Operand::Number16 : Operand::Number8;
  }
};

// The fields between the counts and the SCAN parameters, in file order. The sequences among
// them follow the font bodies in the file, in the same order.
inline constexpr HeaderField kHeaderFields[] = {
    {"PRINT", "ON", &DriverHeader::printOn, false, false},
    {"PRINT", "OFF", &DriverHeader::printOff, false, false},
    {"GRAPHICS", "ON", &DriverHeader::graphicsOn},
    {"GRAPHICS", "OFF", &DriverHeader::graphicsOff},
    {"GRAPHICS", "DENSITY", &DriverHeader::graphicsDensity, true},
    {"GRAPHICS", "MAX", &DriverHeader::graphicsMax},
    {"HORIZONTAL", "MOVEMENT", &DriverHeader::horizontalMovement, true},
    {"HORIZONTAL", "HMI", &DriverHeader::hmi, true},
    {"HORIZONTAL", "MAX", &DriverHeader::horizontalMax, true},
    {"VERTICAL", "MOVEMENT", &DriverHeader::verticalMovement, true},
    {"VERTICAL", "STARTPAGE", &DriverHeader::startPage, false, false},
    {"VERTICAL", "ENDPAGE", &DriverHeader::endPage, false, false},
    {"VERTICAL", "VMI", &DriverHeader::vmi, true},
    {"VERTICAL", "MAX", &DriverHeader::verticalMax, true},
    {"UNDERLINE", "ON", &DriverHeader::underlineOn},
    {"UNDERLINE", "OFF", &DriverHeader::underlineOff},
    {"UNDERLINE", "PASS", &DriverHeader::underlinePass},
    {"UNDERLINE", "BIT", &DriverHeader::underlineBit},
};

// The field of `block` whose keyword is `keyword`, or null.
const HeaderField* findHeaderField(std::string_view block, std::string_view keyword);

// "PRINT ON": how messages name a header field.
std::string headerFieldName(const HeaderField& field);

// The header's counts of the tables that follow it.
struct HeaderCounts {
  std::uint16_t fontCount = 0, initCount = 0, loadCount = 0, assignmentCount = 0;
};

template <typename Out>
void writeHeader(Out& out, const DriverImage& image) {
  const DriverHeader& h = image.header;
  out.u16(h.magic);
  for (std::size_t count :
       {image.fontCount(), image.initCount(), image.loadCount(), image.assignmentCount()})
    out.u16(static_cast<std::uint16_t>(count));
  for (const HeaderField& field : kHeaderFields) {
    if (const SequenceMember* sequence = field.sequence())
      out.slot((h.**sequence).has_value(), [&] {
        return "the mark of the " + headerFieldName(field) + " sequence in the header";
      });
    else if (const WordMember* word = std::get_if<WordMember>(&field.member))
      out.u16(static_cast<std::uint16_t>(h.**word));
    else
      out.u8(h.*std::get<ByteMember>(field.member));
  }
  for (std::uint8_t param : h.scanParams) out.u8(param);
  out.u8(h.passCount);
  out.u8(h.qualityLevels);
  out.u8(h.initialFont);
}

// Reads the rest of the header after its `magic`, which the caller has read and checked, into
// `header` (sequences stay absent: the file carries them later) and returns the counts.
HeaderCounts readHeader(ByteReader& in, DriverHeader& header, std::uint16_t magic);

template <typename Out>
void writeScanRecord(Out& out, const ScanRecord& scan) {
  out.u8(scan.row);
  out.u8(scan.col);
  out.u8(scan.start);
  out.u8(scan.end);
}
ScanRecord readScanRecord(ByteReader& in);

template <typename Out>
void writePassRecord(Out& out, const PassRecord& pass) {
  out.u8(pass.vert);
  out.u8(pass.scan);
  out.u8(pass.quality);
  out.u8(pass.when);
  out.u8(pass.addScan);
}
PassRecord readPassRecord(ByteReader& in);

template <typename Out>
void writeFontRecord(Out& out, const FontRecord& font) {
  auto mark = [&](const char* item) {
    return [&font, item] {
      return std::string("the mark of the ") + item + " in the record of " + fontLabel(font);
    };
  };
  out.slot(true, mark("name"));
  out.slot(font.fileName.has_value(), mark("file name"));
  out.u8(font.first);
  out.u8(font.last);
  out.u8(font.width);
  out.u8(font.spaceWidth);
  out.slot(font.onSequence.has_value(), mark("ON sequence"));
  out.slot(font.offSequence.has_value(), mark("OFF sequence"));
  out.slot(font.loadName.has_value(), mark("LOAD name"));
  out.slot(font.widths.has_value(), mark("PROPORTIONAL table"));
  out.slot(font.recode.has_value(), mark("RECODE font table"));
  out.slot(font.recode.has_value(), mark("RECODE code table"));
  out.slot(font.translation, mark("TRANSLATION table"));
  out.u16(static_cast<std::uint16_t>(font.reserved & 0xFFFF));
  out.u16(static_cast<std::uint16_t>(font.reserved >> 16));
}
// Reads the record's byte fields and marks into `font`; true when the widths slot announces a
// width array in the font body.
bool readFontRecord(ByteReader& in, FontRecord& font);

template <typename Out>
void writeAssignmentRecord(Out& out, const AssignmentRecord& assignment) {
  for (std::uint8_t font : assignment.fonts) out.u8(font);
  out.slot(assignment.init);
  out.slot(assignment.load);
  out.slot(assignment.term);
}
AssignmentRecord readAssignmentRecord(ByteReader& in);

}  // namespace prn
