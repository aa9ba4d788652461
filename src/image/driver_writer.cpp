#include "image/driver_writer.h"

#include "front/message.h"
#include "image/driver_format.h"

namespace prn {
namespace {

void writeFontBody(ByteWriter& out, const FontRecord& font, std::string_view commandName) {
  writeString(out, font.name);
  writeOptionalString(out, font.fileName);
  writeSequence(out, font.onSequence);
  writeSequence(out, font.offSequence);
  writeOptionalString(out, font.loadName);
  if (font.widths)
    out.bytes({reinterpret_cast<const char*>(font.widths->data()), font.widths->size()});
  if (font.recode) {
    out.u16(static_cast<std::uint16_t>(font.recode->font.size()));
    for (std::uint8_t number : font.recode->font) out.u8(number);
    for (std::uint8_t code : font.recode->code) out.u8(code);
  } else {
    out.u16(0);
  }
  if (font.translation) throwBadDriver(commandName, ": WRITE TRANSLATION not yet implemented");
  out.u16(0);  // no translation table
}

}  // namespace

void writeSequence(ByteWriter& out, const SequenceSlot& sequence) {
  if (!sequence || sequence->empty()) {
    out.u16(0);
    return;
  }
  out.u16(static_cast<std::uint16_t>(sequence->size()));
  out.bytes(*sequence);
}

void writeString(ByteWriter& out, const std::string& text) {
  out.u16(static_cast<std::uint16_t>(text.size() + 1));
  out.bytes(text);
  out.u8(0);
}

void writeOptionalString(ByteWriter& out, const std::optional<std::string>& text) {
  if (text)
    writeString(out, *text);
  else
    out.u16(0);
}

std::string writeDriver(const DriverImage& image, std::string_view commandName) {
  ByteWriter out;
  writeHeader(out, image);
  for (const ScanRecord& scan : image.scanTable) writeScanRecord(out, scan);
  for (const PassRecord& pass : image.passTable) writePassRecord(out, pass);
  for (const FontRecord& font : image.fontTable) writeFontRecord(out, font);
  for (const SequenceSlot& init : image.initTable) writeSequence(out, init);
  for (const std::string& load : image.loadTable) writeString(out, load);
  for (const FontRecord& font : image.fontTable) writeFontBody(out, font, commandName);
  const DriverHeader& h = image.header;
  for (const SequenceSlot* sequence :
       {&h.printOn, &h.printOff, &h.graphicsOn, &h.graphicsOff, &h.horizontalMovement,
        &h.verticalMovement, &h.startPage, &h.endPage, &h.underlineOn, &h.underlineOff})
    writeSequence(out, *sequence);
  for (std::size_t i = 0; i < image.assignmentCount(); ++i) {
    const AssignmentRecord& assignment = image.assignmentTable[i];
    writeAssignmentRecord(out, assignment);
    if (assignment.init || assignment.load || assignment.term)
      throwBadDriver(commandName, ": ASSIGNMENT INIT/LOAD/TERM not yet implemented");
    writeString(out, image.assignmentNames[i]);
  }
  out.u16(DRIVER_TRAILER);
  return out.take();
}

}  // namespace prn
