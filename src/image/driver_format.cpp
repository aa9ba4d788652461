/*
 * Decodes the header and the scan, pass, font and assignment records from a ByteReader, in the
 * order in which the matching write templates emit them. The bytes are taken as they come and no
 * value is checked here; the loader refuses bad counts, marks and font numbers later. A slot tells
 * that something is present, while its content follows further on in the file.
 */
#include "image/driver_format.h"

namespace prn {

// Both words must match, since ON, OFF and MAX each occur under several blocks. The result points
// into the constant table, so it stays valid.
const HeaderField* findHeaderField(std::string_view block, std::string_view keyword) {
  for (const HeaderField& field : kHeaderFields)
    if (field.block == block && field.keyword == keyword) return &field;
  return nullptr;
}

std::string headerFieldName(const HeaderField& field) {
  std::string name(field.block);
  name += ' ';
  name += field.keyword;
  return name;
}

HeaderCounts readHeader(ByteReader& in, DriverHeader& h, std::uint16_t magic) {
  HeaderCounts counts;
  h = DriverHeader{};
  h.magic = magic;
  for (std::uint16_t* count :
       {&counts.fontCount, &counts.initCount, &counts.loadCount, &counts.assignmentCount})
    *count = in.u16();
  for (const HeaderField& field : kHeaderFields) {
    // The slot is consumed though its mark is dropped; otherwise each later field would be read
    // from the wrong offset.
    if (field.sequence())
      in.slot();  // the sequence follows the font bodies
    else if (const WordMember* word = std::get_if<WordMember>(&field.member))
      h.** word = static_cast<std::int16_t>(in.u16());
    else
      h.*std::get<ByteMember>(field.member) = in.u8();
  }
  for (std::uint8_t& param : h.scanParams) param = in.u8();
  h.passCount = in.u8();
  h.qualityLevels = in.u8();
  h.initialFont = in.u8();
  return counts;
}

ScanRecord readScanRecord(ByteReader& in) {
  ScanRecord scan;
  scan.row = in.u8();
  scan.col = in.u8();
  scan.start = in.u8();
  scan.end = in.u8();
  return scan;
}

PassRecord readPassRecord(ByteReader& in) {
  PassRecord pass;
  pass.vert = in.u8();
  pass.scan = in.u8();
  pass.quality = in.u8();
  pass.when = in.u8();
  pass.addScan = in.u8();
  return pass;
}

bool readFontRecord(ByteReader& in, FontRecord& font) {
  in.slot();  // name: the body always carries it
  in.slot();  // fileName: the body's count says
  font.first = in.u8();
  font.last = in.u8();
  font.width = in.u8();
  font.spaceWidth = in.u8();
  in.slot();  // onSequence
  in.slot();  // offSequence
  in.slot();  // loadName
  bool widths = in.slot();
  in.slot();  // recodeFont: the body's count says
  in.slot();  // recodeCode
  font.translation = in.slot();
  font.reserved = in.u32();
  return widths;
}

AssignmentRecord readAssignmentRecord(ByteReader& in) {
  AssignmentRecord assignment;
  for (std::uint8_t& font : assignment.fonts) font = in.u8();
  // These marks are kept because the loader refuses an assignment that sets one.
  assignment.init = in.slot();
  assignment.load = in.slot();
  assignment.term = in.slot();
  return assignment;
}

}  // namespace prn
