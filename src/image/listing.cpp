#include "image/listing.h"

#include "base/diagnostic.h"
#include "base/mnemonics.h"
#include "base/overloaded.h"
#include "image/driver_format.h"

namespace prn {
namespace {

constexpr int kEntriesPerLine = 8;

// A font number of a loaded driver always names one of its fonts; any other gives no name.
std::string_view fontName(const DriverImage& image, std::uint8_t number) {
  return number < image.fontCount() ? std::string_view(image.fontTable[number].name)
                                    : std::string_view();
}

// " %03d=%03d": a code and its value, as the description's tables write them.
void appendEntry(std::string& out, int code, int value) {
  out += ' ';
  appendDecimal(out, code, 3);
  out += '=';
  appendDecimal(out, value, 3);
}

// Every eighth entry starts a new line of six blanks.
void startEntry(std::string& out, int printed) {
  if (printed % kEntriesPerLine == 0) out += "\n      ";
}

// The width a code is printed with: its own, or, when it is recoded within the font, that of
// the code it becomes; a code printed by another font, or recoded within this one to a code
// outside the range, takes no width here.
int proportionalWidth(const FontRecord& font, std::size_t fontNumber, std::size_t k) {
  const std::vector<std::uint8_t>& widths = *font.widths;
  if (!font.recode || k >= font.recode->font.size() || k >= font.recode->code.size())
    return widths[k];
  if (font.recode->font[k] != fontNumber) return 0;
  const int target = font.recode->code[k] - font.first;
  if (target < 0 || static_cast<std::size_t>(target) >= widths.size()) return 0;
  return widths[static_cast<std::size_t>(target)];
}

void listProportional(std::string& out, const FontRecord& font, std::size_t fontNumber) {
  out += "   PROPORTIONAL";
  for (std::size_t k = 0; k < font.widths->size(); ++k) {
    startEntry(out, static_cast<int>(k));
    appendEntry(out, font.first + static_cast<int>(k), proportionalWidth(font, fontNumber, k));
  }
  out += '\n';
}

// Only the codes that leave their place are listed.
void listRecode(std::string& out, const DriverImage& image, const FontRecord& font,
                std::size_t fontNumber) {
  out += "   RECODE";
  const RecodeTables& recode = *font.recode;
  int printed = 0;
  for (std::size_t k = 0; k < recode.font.size() && k < recode.code.size(); ++k) {
    const int code = font.first + static_cast<int>(k);
    const bool sameFont = recode.font[k] == fontNumber;
    if (sameFont && recode.code[k] == code) continue;
    startEntry(out, printed++);
    out += ' ';
    appendDecimal(out, code, 3);
    out += '=';
    if (!sameFont) {
      out += fontName(image, recode.font[k]);
      out += ' ';
    }
    appendDecimal(out, recode.code[k], 3);
  }
  out += '\n';
}

void listFont(std::string& out, const DriverImage& image, std::size_t fontNumber) {
  const FontRecord& font = image.fontTable[fontNumber];
  out += "FONT ";
  out += font.name;
  if (font.fileName) {
    out += " = ";
    out += *font.fileName;
  }
  out += '\n';
  listSequence(out, "ON", font.onSequence);
  listSequence(out, "OFF", font.offSequence);
  // The columns as they have always been, WIDTH's one blank more too: saved listings are
  // compared byte for byte.
  if (font.loadName) appendFormatted(out, "   LOAD       %s\n", {*font.loadName});
  appendFormatted(out, "   FIRST       %d\n", {font.first});
  appendFormatted(out, "   LAST        %d\n", {font.last});
  appendFormatted(out, "   SPACEWIDTH  %d\n", {font.spaceWidth});
  appendFormatted(out, "   WIDTH        %d\n", {font.width});
  if (font.widths) listProportional(out, font, fontNumber);
  if (font.recode) listRecode(out, image, font, fontNumber);
  // The lines of the font stay printed before the refusal.
  if (font.translation)
    throwInCommand("", {Fault::Unsupported, ": SHOW TRANSLATION not yet implemented"});
}

void listRaster(std::string& out, const DriverImage& image) {
  out += "SCAN";
  for (std::size_t i = 0; i < kScanParamWords.size(); ++i)
    appendFormatted(out, " %s=%d", {kScanParamWords[i], image.header.scanParams[i]});
  out += '\n';
  int number = 0;
  for (const ScanRecord& scan : image.scanTable)
    appendFormatted(out, "   S%d ROW=%d COL=%d START=%d END=%d\n",
                    {++number, scan.row, scan.col, scan.start, scan.end});
  appendFormatted(out, "PASS NPASS=%d\n", {image.header.passCount});
  number = 0;
  for (const PassRecord& pass : image.passTable) {
    appendFormatted(out, "   P%d VERT=%d SCAN=%d", {++number, pass.vert, pass.scan});
    if (pass.when != 0 || pass.addScan != 0)
      appendFormatted(out, " WHEN=%d ADDSCAN=%d", {pass.when, pass.addScan});
    if (pass.quality != 0) appendFormatted(out, " QUALITY=%d", {pass.quality});
    out += '\n';
  }
}

// A number line: the keyword padded to eight columns, then the value.
void listNumber(std::string& out, std::string_view keyword, int value) {
  out += "   ";
  out += keyword;
  out.append(keyword.size() < 8 ? 8 - keyword.size() : 1, ' ');
  appendDecimal(out, value);
  out += '\n';
}

// The listed fields of `block`, in header order, under the block's word.
void listBlock(std::string& out, const DriverHeader& h, std::string_view block) {
  out += block;
  out += '\n';
  for (const HeaderField& field : kHeaderFields) {
    if (field.block != block || !field.listed) continue;
    std::visit(Overloaded{[&](SequenceMember m) { listSequence(out, field.keyword, h.*m); },
                          [&](WordMember m) { listNumber(out, field.keyword, h.*m); },
                          [&](ByteMember m) { listNumber(out, field.keyword, h.*m); }},
               field.member);
  }
}

void listBlocks(std::string& out, const DriverHeader& h) {
  // GRAPHICS belongs to graphics printing, which needs scans.
  if (h.scanCount() != 0) listBlock(out, h, "GRAPHICS");
  for (std::string_view block : {"HORIZONTAL", "VERTICAL", "UNDERLINE"}) listBlock(out, h, block);
}

void listAssignments(std::string& out, const DriverImage& image) {
  for (std::size_t i = 0; i < image.assignmentCount(); ++i) {
    out += "ASSIGNMENT ";
    if (i < image.assignmentNames.size()) out += image.assignmentNames[i];
    out += '\n';
    const AssignmentRecord& assignment = image.assignmentTable[i];
    for (int slot = 0; slot < static_cast<int>(assignment.fonts.size()); ++slot)
      appendFormatted(out, "   F%d  %s\n",
                      {slot, fontName(image, assignment.fonts[static_cast<std::size_t>(slot)])});
  }
}

}  // namespace

void listSequence(std::string& out, std::string_view label, SequenceView sequence) {
  out += "   ";
  out += label;
  out += "  ";
  if (sequence) {
    const std::string_view bytes = *sequence;
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      // A 255 opens a group only when the sequence holds the group's other two bytes.
      if (byte == kParameterGroup && bytes.size() - i > 2) {
        out += " %";
        const auto digit = static_cast<unsigned char>(bytes[i + 1]);
        if (digit != kParameterGroup) out += static_cast<char>(digit + '0');
        out += bytes[i + 2];
        i += 3;
        continue;
      }
      out += ' ';
      // All three characters, padding too: a listed BS is followed by two blanks, as it
      // always has been, and saved listings are compared byte for byte.
      if (byte <= 32)
        out += mnemonicName(byte);
      else
        out += static_cast<char>(byte);
      ++i;
    }
  }
  out += '\n';
}

void showDriver(const DriverImage& image, std::string& out) {
  if (image.header.magic != DRIVER_MAGIC)
    throw Diagnostic(Fault::DamagedDriver, "Bad driver structure\n");
  out += ";      P R I N T E R   D R I V E R\n";
  for (const SequenceView init : image.initTable) listSequence(out, "INIT", init);
  for (const std::string& load : image.loadTable) appendFormatted(out, "   LOAD %s\n", {load});
  for (std::size_t i = 0; i < image.fontCount(); ++i) listFont(out, image, i);
  out += '\n';
  listRaster(out, image);
  listBlocks(out, image.header);
  listAssignments(out, image);
}

}  // namespace prn
