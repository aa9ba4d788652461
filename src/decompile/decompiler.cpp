#include "decompile/decompiler.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "base/overloaded.h"
#include "decompile/description_words.h"
#include "decompile/recode_plan.h"
#include "fonts/font.h"
#include "image/driver_format.h"
#include "image/driver_writer.h"

namespace prn {
namespace {

constexpr std::size_t kEntriesPerLine = 8;

constexpr std::string_view kIndent = "   ";
constexpr std::string_view kTableIndent = "      ";

// The bytes 33 to 126 are written as themselves; the others by name or as decimal codes.
constexpr bool isPrintable(unsigned char byte) {
  return byte >= 33 && byte <= 126;
}
// The characters a "%" word may end with: one that reads back as itself inside a word.
constexpr bool isGroupCharacter(unsigned char byte) {
  return isPrintable(byte) && byte != '=';
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

// One byte as a word: a control code by its name (the two-letter names without their blank),
// a printable byte as itself, anything else as a decimal code of three digits, so that no
// code below 10 is ever read as a digit character.
void appendByteWord(std::string& out, unsigned char byte) {
  out += ' ';
  if (byte < kMnemonicCount) {
    out += mnemonicWord(byte);
  } else if (isPrintable(byte)) {
    out += static_cast<char>(byte);
  } else {
    appendDecimal(out, byte, 3);
  }
}

// A parameter group as the "%" word that gives back its three bytes: "%c" for 255, 255, c and
// "%dc" for 255, d, c with a digit d. False when no word does.
bool appendGroupWord(std::string& out, unsigned char second, unsigned char third) {
  if (!isGroupCharacter(third) || (second != kParameterGroup && second > 9)) return false;
  out += " %";
  if (second != kParameterGroup) out += static_cast<char>('0' + second);
  out += static_cast<char>(third);
  return true;
}

// The words of a sequence, each after a blank. A byte 255 with two more bytes behind it opens
// a parameter group, written as its "%" word where one exists and as three codes otherwise.
void appendSequence(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == kParameterGroup && i + 2 < bytes.size()) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      const auto third = static_cast<unsigned char>(bytes[i + 2]);
      if (!appendGroupWord(out, second, third)) {
        appendByteWord(out, byte);
        appendByteWord(out, second);
        appendByteWord(out, third);
      }
      i += 3;
      continue;
    }
    appendByteWord(out, byte);
    ++i;
  }
}

// A keyword with a sequence, or nothing when the sequence is absent (which is what leaving the
// line out gives).
void appendSequenceLine(std::string& out, std::string_view indent, std::string_view keyword,
                        const SequenceSlot& sequence) {
  if (!sequence || sequence->empty()) return;
  out += indent;
  out += keyword;
  appendSequence(out, *sequence);
  out += '\n';
}

// A keyword with a decimal number that begins with a digit: a 16-bit field's bits as an
// unsigned number, which the one decimal conversion turns back into the same bits.
void appendNumberLine(std::string& out, std::string_view keyword, unsigned value) {
  out += kIndent;
  out += keyword;
  out += ' ';
  appendDecimal(out, static_cast<int>(value));
  out += '\n';
}

unsigned bitsOf(std::int16_t value) {
  return static_cast<std::uint16_t>(value);
}

// A name token after a keyword. The end-of-line name is the keyword's own line end, so the
// line then ends there; `endLine` adds the line end for every other name.
void appendName(std::string& out, std::string_view name) {
  if (isLineEndName(name)) {
    out += '\n';
    return;
  }
  out += ' ';
  out += name;
}
void appendNameLine(std::string& out, std::string_view keyword, std::string_view name) {
  out += keyword;
  appendName(out, name);
  if (!isLineEndName(name)) out += '\n';
}

// Control characters of a file name would end or cut the comment that names it.
std::string commentText(std::string_view text) {
  std::string out;
  for (char c : text) out += (static_cast<unsigned char>(c) < 32 || c == '\x7F') ? '?' : c;
  return out;
}

class DescriptionWriter {
 public:
  DescriptionWriter(const DriverImage& image, std::string_view label)
      : image_(image), header_(image.header), label_(label) {}

  std::string write() {
    checkCounts();
    checkSequences();
    out_ +=
        "; Driver file " + commentText(label_) + ", written back as a description by prndecomp\n";
    writeInits();
    writeLoads();
    writePrint();
    for (std::size_t i = 0; i < image_.fontCount(); ++i) writeFont(i);
    writeScan();
    writePass();
    writeGraphics();
    writeHorizontal();
    writeVertical();
    writeUnderline();
    writeAssignments();
    writeLastLoad();
    return std::move(out_);
  }

 private:
  [[noreturn]] void refuse(UnwritableKind kind, std::string_view reason) const {
    std::string text = "Cannot write driver " + quoted(label_) + " as a description: ";
    text += reason;
    throw UnwritableDriver(kind, std::move(text));
  }
  [[noreturn]] void refuse(std::string_view reason) const { refuse(UnwritableKind::Other, reason); }

  // Every section after the comment begins after a blank line, which ends any block before it.
  void startSection() { out_ += '\n'; }

  void checkCounts() const {
    if (header_.magic != DRIVER_MAGIC) refuse("it holds no driver");
    if (image_.fontCount() == 0) refuse("it has no font, and every description needs one");
    refuseAbove(image_.fontCount(), kMaxFonts,
                "it has %d fonts; a description can define at most %d");
    refuseAbove(image_.initCount(), kMaxInitCommands,
                "it has %d INIT sequences; a description can give at most %d");
    refuseAbove(image_.loadCount(), kMaxLoadCommands,
                "it has %d LOAD names; a description can give at most %d");
    if (image_.assignmentCount() == 0)
      refuse("it has no assignment, and every description needs one");
    refuseAbove(image_.assignmentCount(), kMaxAssignments,
                "it has %d assignments; a description can define at most %d");
    if (image_.assignmentNames.size() != image_.assignmentCount())
      refuse("its assignments and their names do not match");
  }

  void refuseAbove(std::size_t count, std::size_t limit, std::string_view reason) const {
    if (count > limit)
      refuse(formatMessage(reason, {static_cast<int>(count), static_cast<int>(limit)}));
  }

  // A sequence line with nothing after its keyword leaves the sequence absent, so a present
  // but empty one (which the loader never makes) has no description.
  void checkSequences() const {
    for (const HeaderField& field : kHeaderFields)
      if (const SequenceMember* sequence = field.sequence();
          sequence && header_.**sequence && (header_.**sequence)->empty())
        refuse("its " + headerFieldName(field) +
               " sequence is present but empty, which no description gives");
    for (const FontRecord& font : image_.fontTable)
      for (const auto& [sequence, name] :
           {std::pair{&font.onSequence, "ON"}, std::pair{&font.offSequence, "OFF"}})
        if (*sequence && (*sequence)->empty())
          refuse("the " + std::string(name) + " sequence of " + fontLabel(font) +
                 " is present but empty, which no description gives");
  }

  // A name that one token gives back; `what` names it in the reason.
  void checkName(std::string_view name, const std::string& what) const {
    if (std::optional<std::string> problem = nameProblem(name))
      refuse(name.empty() ? UnwritableKind::EmptyName : UnwritableKind::Other,
             what + " " + *problem +
                 (name.empty() ? ", which only a NUL byte or the end of a description gives" : ""));
  }

  void writeInits() {
    if (image_.initTable.empty()) return;
    startSection();
    for (const SequenceView init : image_.initTable) {
      out_ += "INIT";
      if (init) appendSequence(out_, *init);
      out_ += '\n';
    }
  }

  // Only the end of the description gives a LOAD the empty name, so an empty last name is
  // written there, after everything else.
  bool lastLoadIsEmpty() const {
    return !image_.loadTable.empty() && image_.loadTable.back().empty();
  }

  void writeLoads() {
    const std::size_t count = image_.loadCount() - (lastLoadIsEmpty() ? 1 : 0);
    if (count == 0) return;
    startSection();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& name = image_.loadTable[i];
      if (name.empty())
        refuse(UnwritableKind::EmptyName,
               formatMessage("LOAD name %d is empty; only the last LOAD of a description, at its "
                             "very end, stores an empty name without a NUL byte",
                             {static_cast<int>(i + 1)}));
      checkName(name, formatMessage("LOAD name %d %s", {static_cast<int>(i + 1), quoted(name)}));
      appendNameLine(out_, "LOAD", name);
    }
  }

  void writeLastLoad() {
    if (!lastLoadIsEmpty()) return;
    startSection();
    out_ += "LOAD";  // the end of the input is the name: no line end may follow
  }

  // A block's lines in header order: each sequence that is present and each number other than
  // 0, the values the translator leaves when a line is not given.
  void writeBlock(std::string_view block) {
    startSection();
    out_ += block;
    out_ += '\n';
    for (const HeaderField& field : kHeaderFields) {
      if (field.block != block || !isGiven(field)) continue;
      std::visit(
          Overloaded{
              [&](SequenceMember m) {
                appendSequenceLine(out_, kIndent, field.keyword, header_.*m);
              },
              [&](WordMember m) { appendNumberLine(out_, field.keyword, bitsOf(header_.*m)); },
              [&](ByteMember m) { appendNumberLine(out_, field.keyword, header_.*m); }},
          field.member);
    }
  }

  void writePrint() {
    if (header_.printOn || header_.printOff) writeBlock("PRINT");
  }

  void checkFontRecord(std::size_t number) const {
    const FontRecord& font = image_.fontTable[number];
    checkName(font.name, formatMessage("the name of font %d %s",
                                       {static_cast<int>(number), quoted(font.name)}));
    for (std::size_t j = 0; j < number; ++j)
      if (image_.fontTable[j].name == font.name)
        refuse(
            formatMessage("fonts %d and %d are both named %s; a description defines a name "
                          "once",
                          {static_cast<int>(j), static_cast<int>(number), quoted(font.name)}));
    if (font.translation)
      refuse(fontLabel(font) + " has a TRANSLATION table, which no description can define");
    if (font.reserved != 0) refuse("the record of " + fontLabel(font) + " has reserved bytes set");
    if (font.width == 0) refuse(fontLabel(font) + " has WIDTH 0, and a font's WIDTH is never 0");
    if (font.fileName) {
      const std::string& file = *font.fileName;
      checkName(file, "the file name " + quoted(file) + " of " + fontLabel(font));
      if (!isGraphicalFileName(file))
        refuse("the file name " + quoted(file) + " of graphical " + fontLabel(font) +
               " does not begin with a letter");
      for (const auto& [present, part] :
           {std::pair{font.onSequence.has_value(), "an ON sequence"},
            std::pair{font.offSequence.has_value(), "an OFF sequence"},
            std::pair{font.loadName.has_value(), "a LOAD name"}})
        if (present)
          refuse("graphical " + fontLabel(font) + " has " + part +
                 ", which a graphical "
                 "font cannot use");
    }
    if (font.loadName) checkName(*font.loadName, "the LOAD name of " + fontLabel(font));
    if ((font.widths || font.recode) && !font.rangeDefined())
      refuse(formatMessage("%s has tables but FIRST %d above LAST %d",
                           {fontLabel(font), font.first, font.last}));
    const std::size_t size = font.rangeDefined() ? font.rangeSize() : 0;
    if ((font.widths && font.widths->size() != size) ||
        (font.recode && (font.recode->font.size() != size || font.recode->code.size() != size)))
      refuse(fontLabel(font) + " has tables that do not cover FIRST to LAST");
  }

  void writeFont(std::size_t number) {
    checkFontRecord(number);
    const FontRecord& font = image_.fontTable[number];
    FontTablesPlan plan;
    try {
      plan = planFontTables(image_, number);
    } catch (const UnwritableTables& tables) {
      refuse(tables.kind, tables.reason);
    }
    startSection();
    out_ += "FONT";
    appendName(out_, font.name);
    if (font.fileName) out_ += " = " + *font.fileName;
    out_ += '\n';
    appendSequenceLine(out_, kIndent, "ON", font.onSequence);
    appendSequenceLine(out_, kIndent, "OFF", font.offSequence);
    if (font.loadName) {
      out_ += kIndent;
      appendNameLine(out_, "LOAD", *font.loadName);
    }
    // The undefined range 255, 0 is what a font without FIRST and LAST has.
    if (font.first != 255 || font.last != 0) {
      appendNumberLine(out_, "FIRST", font.first);
      appendNumberLine(out_, "LAST", font.last);
    }
    if (font.spaceWidth != 0) appendNumberLine(out_, "SPACEWIDTH", font.spaceWidth);
    appendNumberLine(out_, "WIDTH", font.width);
    if (plan.proportional) writeProportional(font, *plan.proportional);
    if (plan.recode) writeRecode(font, *plan.recode);
  }

  // Every eighth entry starts a new line.
  void startTableEntry(std::size_t written) {
    if (written % kEntriesPerLine == 0) {
      out_ += '\n';
      out_ += kTableIndent;
    } else {
      out_ += ' ';
    }
  }

  void writeProportional(const FontRecord& font, const std::vector<std::uint8_t>& widths) {
    out_ += kIndent;
    out_ += "PROPORTIONAL";
    for (std::size_t k = 0; k < widths.size(); ++k) {
      startTableEntry(k);
      appendDecimal(out_, font.first + static_cast<int>(k), 3);
      out_ += '=';
      appendDecimal(out_, widths[k], 3);
    }
    out_ += '\n';
  }

  void writeRecode(const FontRecord&, const std::vector<RecodeEntry>& entries) {
    out_ += kIndent;
    out_ += "RECODE";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const RecodeEntry& entry = entries[i];
      startTableEntry(i);
      appendDecimal(out_, entry.code, 3);
      out_ += '=';
      if (entry.font) {
        out_ += image_.fontTable[*entry.font].name;
        out_ += ' ';
      }
      appendDecimal(out_, entry.newCode, 3);
    }
    out_ += '\n';
  }

  void checkParameter(int value, const std::string& what) const {
    if (value > kMaxParameterValue)
      refuse(formatMessage("%s is %d, above the largest parameter value %d",
                           {what, value, kMaxParameterValue}));
  }

  // Each parameter as a whole word whose first letter names it.
  void appendParameter(std::string_view word, int value, const std::string& what) {
    checkParameter(value, what);
    out_ += ' ';
    out_ += word;
    out_ += '=';
    appendDecimal(out_, value);
  }

  void writeScan() {
    const auto& kWords = kScanParamWords;
    const auto& params = header_.scanParams;
    if (image_.scanTable.size() != header_.scanCount())
      refuse("its scan records do not match its SCAN count");
    if (std::all_of(params.begin(), params.end(), [](std::uint8_t p) { return p == 0; })) return;
    startSection();
    out_ += "SCAN";
    for (std::size_t i = 0; i < kWords.size(); ++i)
      appendParameter(kWords[i], params[i], "the SCAN parameter " + std::string(kWords[i]));
    out_ += '\n';
    for (std::size_t i = 0; i < image_.scanTable.size(); ++i) {
      const ScanRecord& scan = image_.scanTable[i];
      const std::string what = formatMessage("scan %d's", {static_cast<int>(i + 1)});
      out_ += kIndent;
      out_ += 'S';
      appendDecimal(out_, static_cast<int>(i + 1));
      appendParameter("ROW", scan.row, what + " ROW");
      appendParameter("COL", scan.col, what + " COL");
      appendParameter("START", scan.start, what + " START");
      appendParameter("END", scan.end, what + " END");
      out_ += '\n';
    }
  }

  // QUALITY and WHEN are 1 unless a pass line gives 1 to Q; ADDSCAN is 0 unless it gives 1 to
  // the scan count.
  void checkPassValue(int pass, std::string_view name, int value, int defaultValue,
                      std::string_view bound, int highest) const {
    if (value == defaultValue || (value >= 1 && value <= highest)) return;
    refuse(
        formatMessage("pass %d has %s %d; a pass's %s is %d when not given, or 1 to %s, which "
                      "is %d",
                      {pass, name, value, name, defaultValue, bound, highest}));
  }

  void writePass() {
    if (header_.passCount == 0) refuse("it has no passes, and every description needs one");
    if (image_.passTable.size() != header_.passCount)
      refuse("its pass records do not match its NPASS");
    startSection();
    out_ += "PASS";
    appendParameter("NPASS", header_.passCount, "NPASS");
    appendParameter("Q", header_.qualityLevels, "the PASS value Q");
    out_ += '\n';
    const int scans = header_.scanCount();
    const int levels = header_.qualityLevels;
    for (std::size_t i = 0; i < image_.passTable.size(); ++i) {
      const PassRecord& pass = image_.passTable[i];
      const int number = static_cast<int>(i + 1);
      const std::string what = formatMessage("pass %d's", {number});
      if (pass.scan > scans)
        refuse(formatMessage("pass %d uses scan %d, but the driver declares %d scans",
                             {number, pass.scan, scans}));
      checkPassValue(number, "QUALITY", pass.quality, 1, "Q", levels);
      checkPassValue(number, "WHEN", pass.when, 1, "Q", levels);
      checkPassValue(number, "ADDSCAN", pass.addScan, 0, "the scan count", scans);
      out_ += kIndent;
      out_ += 'P';
      appendDecimal(out_, number);
      appendParameter("VERT", pass.vert, what + " VERT");
      appendParameter("SCAN", pass.scan, what + " SCAN");
      if (pass.quality != 1) appendParameter("QUALITY", pass.quality, what + " QUALITY");
      if (pass.when != 1) appendParameter("WHEN", pass.when, what + " WHEN");
      if (pass.addScan != 0) appendParameter("ADDSCAN", pass.addScan, what + " ADDSCAN");
      out_ += '\n';
    }
  }

  void writeGraphics() {
    if (header_.graphicsDensity == 0)
      refuse("its GRAPHICS DENSITY is 0, and every description needs one other than 0");
    if (header_.scanCount() != 0 && !header_.graphicsOn)
      refuse("it declares scans but has no GRAPHICS ON sequence, which scans need");
    if (header_.scanCount() != 0 && header_.graphicsMax == 0)
      refuse("it declares scans but its GRAPHICS MAX is 0, and scans need one other than 0");
    writeBlock("GRAPHICS");
  }

  // A block whose required parts are all given or, for an optional block, all missing.
  // Returns whether the block is written.
  bool checkRequiredParts(std::string_view block, bool optional) const {
    std::vector<std::string_view> given, missing;
    for (const HeaderField& field : kHeaderFields)
      if (field.block == block && field.required)
        (isGiven(field) ? given : missing).push_back(field.keyword);
    if (missing.empty()) return true;
    if (optional && given.empty()) return false;
    std::string reason(block);
    reason += given.empty()
                  ? " has no " + joined(missing, " or ")
                  : " has " + joined(given, " and ") + " but no " + joined(missing, " or ");
    reason += optional
                  ? "; a " + std::string(block) +
                        " block needs them all, and a driver without one has none of them"
                  : "; every description needs a " + std::string(block) + " block with all of them";
    refuse(reason);
  }

  // A field holds what its line gives: a sequence, or a number other than 0.
  bool isGiven(const HeaderField& field) const {
    return std::visit(Overloaded{[&](SequenceMember m) { return (header_.*m).has_value(); },
                                 [&](WordMember m) { return header_.*m != 0; },
                                 [&](ByteMember m) { return header_.*m != 0; }},
                      field.member);
  }

  // "A", "A and B", "A, B and C".
  static std::string joined(const std::vector<std::string_view>& words, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) out += i + 1 == words.size() ? last : ", ";
      out += words[i];
    }
    return out;
  }

  void writeHorizontal() {
    if (checkRequiredParts("HORIZONTAL", true)) writeBlock("HORIZONTAL");
  }

  void writeVertical() {
    checkRequiredParts("VERTICAL", false);
    writeBlock("VERTICAL");
  }

  void writeUnderline() {
    if (std::any_of(std::begin(kHeaderFields), std::end(kHeaderFields),
                    [&](const HeaderField& f) { return f.block == "UNDERLINE" && isGiven(f); }))
      writeBlock("UNDERLINE");
  }

  const FontRecord& fontNumbered(std::uint8_t number, const std::string& where) const {
    if (number >= image_.fontCount())
      refuse(formatMessage("%s names font number %d, which the driver does not hold",
                           {where, number}));
    return image_.fontTable[number];
  }

  void checkAssignment(std::size_t i) const {
    const AssignmentRecord& record = image_.assignmentTable[i];
    const std::string& name = image_.assignmentNames[i];
    const std::string what =
        formatMessage("the name of assignment %d %s", {static_cast<int>(i + 1), quoted(name)});
    checkName(name, what);
    if (name.size() > kMaxAssignmentName)
      refuse(formatMessage("%s is longer than %d characters",
                           {what, static_cast<int>(kMaxAssignmentName)}));
    if (record.init || record.load || record.term)
      refuse("assignment " + quoted(name) +
             " has INIT, LOAD or TERM parts, which no "
             "description can define");
    for (std::uint8_t font : record.fonts) fontNumbered(font, "assignment " + quoted(name));
  }

  // A slot line names its font by a token after the slot word, so the font named by the line
  // end can only fill a slot as the INITIAL font in force when the assignment is read.
  int lineEndFont() const {
    for (std::size_t i = 0; i < image_.fontCount(); ++i)
      if (isLineEndName(image_.fontTable[i].name)) return static_cast<int>(i);
    return -1;
  }

  void writeInitial(std::size_t number) {
    appendNameLine(out_, "INITIAL", image_.fontTable[number].name);
  }

  void writeAssignments() {
    const std::uint8_t initial = header_.initialFont;
    if (initial == kNoInitialFont) refuse("it names no initial font, and every description does");
    fontNumbered(initial, "its initial font");
    for (std::size_t i = 0; i < image_.assignmentCount(); ++i) checkAssignment(i);
    const int unnamed = lineEndFont();
    bool slotsNeedIt = false;
    for (const AssignmentRecord& record : image_.assignmentTable)
      for (std::uint8_t font : record.fonts) slotsNeedIt = slotsNeedIt || font == unnamed;
    const std::size_t inForce = slotsNeedIt ? static_cast<std::size_t>(unnamed) : initial;
    startSection();
    writeInitial(inForce);
    for (std::size_t i = 0; i < image_.assignmentCount(); ++i) {
      startSection();
      appendNameLine(out_, "ASSIGNMENT", image_.assignmentNames[i]);
      const AssignmentRecord& record = image_.assignmentTable[i];
      for (std::size_t slot = 0; slot < kAssignmentSlots; ++slot) {
        if (record.fonts[slot] == unnamed) continue;
        out_ += kIndent;
        out_ += 'F';
        out_ += static_cast<char>('0' + slot);
        out_ += ' ';
        out_ += image_.fontTable[record.fonts[slot]].name;
        out_ += '\n';
      }
    }
    if (inForce != initial) {
      startSection();
      writeInitial(initial);
    }
  }

  const DriverImage& image_;
  const DriverHeader& header_;
  std::string label_;
  std::string out_;
};

// Slot marks count only as zero or non-zero.
std::string withPlainMarks(std::string_view bytes, const std::vector<SlotMark>& slots) {
  std::string out(bytes);
  for (const SlotMark& slot : slots) {
    const std::size_t offset = slot.offset;
    if (offset + 4 > out.size()) continue;
    const bool set = out[offset] || out[offset + 1] || out[offset + 2] || out[offset + 3];
    out[offset] = set ? '\x01' : '\0';
    out[offset + 1] = out[offset + 2] = out[offset + 3] = '\0';
  }
  return out;
}

bool markSet(std::string_view bytes, std::size_t offset) {
  return bytes.substr(offset, 4) != std::string_view("\0\0\0\0", 4);
}

}  // namespace

std::string decompileDriver(const DriverImage& image, std::string_view fileLabel) {
  return DescriptionWriter(image, fileLabel).write();
}

void checkWrittenForm(const DriverImage& image, std::string_view file, std::string_view fileLabel,
                      std::uint64_t bytesAfter, bool countStopped) {
  const DriverLayout layout = layoutDriver(image);
  const std::string& written = layout.bytes;
  const std::string plainFile = withPlainMarks(file, layout.slots);
  const std::string plainWritten = withPlainMarks(written, layout.slots);
  if (plainFile == plainWritten && bytesAfter == 0) return;
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(plainFile.begin(), plainFile.end(), plainWritten.begin(), plainWritten.end())
          .first -
      plainFile.begin());
  std::string reason;
  const auto slot = std::find_if(layout.slots.begin(), layout.slots.end(), [&](const SlotMark& s) {
    return at >= s.offset && at < s.offset + 4;
  });
  if (slot != layout.slots.end()) {
    const bool present = markSet(written, slot->offset);
    reason = formatMessage("%s at offset %d says %s, but the file holds %s",
                           {slot->what, static_cast<int>(slot->offset),
                            present ? "absent" : "present", present ? "it" : "none"});
  } else if (at >= written.size()) {
    const std::uint64_t extra = file.size() - written.size() + bytesAfter;
    if (countStopped)
      reason = formatMessage("at least %s bytes follow the trailer",
                             {decimalText(static_cast<long long>(extra))});
    else
      reason = extra == 1 ? "1 byte follows the trailer"
                          : formatMessage("%s bytes follow the trailer",
                                          {decimalText(static_cast<long long>(extra))});
  } else if (const FileElement* element = layout.elementAt(at);
             element && element->string && at < element->offset + 2) {
    reason = formatMessage("%s at offset %d is stored with bytes after its terminating zero",
                           {element->what, static_cast<int>(element->offset)});
  } else {
    reason = formatMessage("at offset %d, in %s, the file differs from what a translation writes",
                           {static_cast<int>(at), element ? element->what : "the file"});
  }
  throw UnwritableDriver(UnwritableKind::FileForm, "Cannot write driver " + quoted(fileLabel) +
                                                       " as a description: " + reason);
}

}  // namespace prn
