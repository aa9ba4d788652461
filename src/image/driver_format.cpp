#include "image/driver_format.h"

namespace prn {
namespace {

std::uint16_t count16(std::size_t count) {
  return static_cast<std::uint16_t>(count);
}

void writeNumber(ByteWriter& out, std::int16_t value) {
  out.u16(static_cast<std::uint16_t>(value));
}
std::int16_t readNumber(ByteReader& in) {
  return static_cast<std::int16_t>(in.u16());
}

}  // namespace

void writeHeader(ByteWriter& out, const DriverImage& image) {
  const DriverHeader& h = image.header;
  out.u16(h.magic);
  out.u16(count16(image.fontCount()));
  out.u16(count16(image.initCount()));
  out.u16(count16(image.loadCount()));
  out.u16(count16(image.assignmentCount()));
  out.slot(h.printOn.has_value());
  out.slot(h.printOff.has_value());
  out.slot(h.graphicsOn.has_value());
  out.slot(h.graphicsOff.has_value());
  writeNumber(out, h.graphicsDensity);
  writeNumber(out, h.graphicsMax);
  out.slot(h.horizontalMovement.has_value());
  writeNumber(out, h.hmi);
  writeNumber(out, h.horizontalMax);
  out.slot(h.verticalMovement.has_value());
  out.slot(h.startPage.has_value());
  out.slot(h.endPage.has_value());
  writeNumber(out, h.vmi);
  writeNumber(out, h.verticalMax);
  out.slot(h.underlineOn.has_value());
  out.slot(h.underlineOff.has_value());
  out.u8(h.underlinePass);
  out.u8(h.underlineBit);
  for (std::uint8_t param : h.scanParams) out.u8(param);
  out.u8(h.passCount);
  out.u8(h.qualityLevels);
  out.u8(h.initialFont);
}

HeaderCounts readHeader(ByteReader& in, DriverHeader& h) {
  HeaderCounts counts;
  h = DriverHeader{};
  h.magic = in.u16();
  counts.fontCount = in.u16();
  counts.initCount = in.u16();
  counts.loadCount = in.u16();
  counts.assignmentCount = in.u16();
  in.slot();  // printOn
  in.slot();  // printOff
  in.slot();  // graphicsOn
  in.slot();  // graphicsOff
  h.graphicsDensity = readNumber(in);
  h.graphicsMax = readNumber(in);
  in.slot();  // horizontalMovement
  h.hmi = readNumber(in);
  h.horizontalMax = readNumber(in);
  in.slot();  // verticalMovement
  in.slot();  // startPage
  in.slot();  // endPage
  h.vmi = readNumber(in);
  h.verticalMax = readNumber(in);
  in.slot();  // underlineOn
  in.slot();  // underlineOff
  h.underlinePass = in.u8();
  h.underlineBit = in.u8();
  for (std::uint8_t& param : h.scanParams) param = in.u8();
  h.passCount = in.u8();
  h.qualityLevels = in.u8();
  h.initialFont = in.u8();
  return counts;
}

void writeScanRecord(ByteWriter& out, const ScanRecord& scan) {
  out.u8(scan.row);
  out.u8(scan.col);
  out.u8(scan.start);
  out.u8(scan.end);
}

ScanRecord readScanRecord(ByteReader& in) {
  ScanRecord scan;
  scan.row = in.u8();
  scan.col = in.u8();
  scan.start = in.u8();
  scan.end = in.u8();
  return scan;
}

void writePassRecord(ByteWriter& out, const PassRecord& pass) {
  out.u8(pass.vert);
  out.u8(pass.scan);
  out.u8(pass.quality);
  out.u8(pass.when);
  out.u8(pass.addScan);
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

void writeFontRecord(ByteWriter& out, const FontRecord& font) {
  out.slot(true);  // name
  out.slot(font.fileName.has_value());
  out.u8(font.first);
  out.u8(font.last);
  out.u8(font.width);
  out.u8(font.spaceWidth);
  out.slot(font.onSequence.has_value());
  out.slot(font.offSequence.has_value());
  out.slot(font.loadName.has_value());
  out.slot(font.widths.has_value());
  out.slot(font.recode.has_value());  // recodeFont
  out.slot(font.recode.has_value());  // recodeCode
  out.slot(font.translation);
  out.u16(static_cast<std::uint16_t>(font.reserved & 0xFFFF));
  out.u16(static_cast<std::uint16_t>(font.reserved >> 16));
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

void writeAssignmentRecord(ByteWriter& out, const AssignmentRecord& assignment) {
  for (std::uint8_t font : assignment.fonts) out.u8(font);
  out.slot(assignment.init);
  out.slot(assignment.load);
  out.slot(assignment.term);
}

AssignmentRecord readAssignmentRecord(ByteReader& in) {
  AssignmentRecord assignment;
  for (std::uint8_t& font : assignment.fonts) font = in.u8();
  assignment.init = in.slot();
  assignment.load = in.slot();
  assignment.term = in.slot();
  return assignment;
}

}  // namespace prn
