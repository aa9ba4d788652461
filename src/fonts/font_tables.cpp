#include "fonts/font_tables.h"

#include <array>
#include <optional>

#include "base/decimal.h"
#include "fonts/font_storage.h"
#include "front/observer.h"
#include "front/sequences.h"

namespace prn {
namespace {

// Worded so on purpose: users' scripts match this text.
constexpr Message kUndefinedRange{Fault::Missing,
                                  ": FIRST and LAST characters codes are undefined in font '%s'"};

std::uint8_t lowByte(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// The code of the next entry, blank lines passed over. None when the token is no code: the
// table has ended there, and the token goes back as it was read, without the padding blank.
// A digit-led token worth 65535 reads as -1 too, and so ends the table as well.
std::optional<int> readEntryCode(Reader& reader) {
  do {
    reader.readToken();
  } while (reader.atEndOfLine());
  std::size_t length = reader.token().size();
  int code = parseCharCode(reader, false);
  if (code != -1) return code;
  reader.truncateToken(length);
  return std::nullopt;
}

void requireDefinedRange(const Reader& reader, const FontRecord& font) {
  if (!font.rangeDefined()) abortTranslation(reader, kUndefinedRange, {font.name});
}

// One RECODE table. The checks read the widths as they stood before the table; the widths
// that recodings within the font carry to their new codes gather in a work table indexed by
// code, and reach the width table only when the table has ended.
class RecodeTableReader {
 public:
  RecodeTableReader(Reader& reader, const DriverImage& image, FontRecord& font,
                    std::uint8_t fontNumber)
      : reader_(reader), image_(image), font_(font), fontNumber_(fontNumber) {}

  void read() {
    requireDefinedRange(reader_, font_);
    startWorkTable();
    startIdentity();
    for (;;) {
      const std::optional<int> code = readEntryCode(reader_);
      if (!code) break;
      readEntry(*code);
    }
    finishWidths();
  }

 private:
  void startWorkTable() {
    if (!font_.widths) return;
    for (std::size_t i = 0; i < font_.widths->size(); ++i)
      work_[font_.first + i] = (*font_.widths)[i];
  }

  void startIdentity() {
    font_.recode = takeStorage(reader_, kNoMemoryForFont, {font_.name}, [&] {
      RecodeTables tables;
      tables.font.assign(font_.rangeSize(), fontNumber_);
      tables.code.resize(font_.rangeSize());
      for (std::size_t i = 0; i < tables.code.size(); ++i)
        tables.code[i] = static_cast<std::uint8_t>(font_.first + i);
      return tables;
    });
  }

  void readEntry(int code) {
    // "on font" and "in font": spelt so on purpose, users' scripts match these texts.
    if (code < font_.first)
      stop({Fault::TableEntry, ": Too small code %d in recoding on font '%s'"}, {code, font_.name});
    if (code > font_.last)
      stop({Fault::TableEntry, ": Too large code %d in recoding in font '%s'"}, {code, font_.name});
    std::size_t index = static_cast<std::size_t>(code - font_.first);
    reader_.readToken();
    if (!reader_.tokenIs("="))
      stop({Fault::TableEntry, ": Bad recoding for '%d' code in font '%s'"}, {code, font_.name});
    reader_.readToken();
    int target = fontNumber_;
    if (!startsWithDigit(reader_.token()) && !reader_.atEndOfLine()) {
      target = findTarget(reader_.token());
      font_.recode->font[index] = static_cast<std::uint8_t>(target);
      reader_.readToken();
    }
    if (!startsWithDigit(reader_.token()))
      stop({Fault::TableEntry, ": Bad new code for '%d' code in font '%s'"}, {code, font_.name});
    int newCode = parseDecimal(reader_.token());
    font_.recode->code[index] = lowByte(newCode);
    if (target == fontNumber_) {
      // Only here can the stored code differ from the one written: another font bounds it.
      observeNumberStored(reader_, lowByte(newCode), 8);
      carryWidth(code, newCode);
    } else {
      checkOtherFont(code, newCode, image_.fontTable[static_cast<std::size_t>(target)]);
    }
  }

  // A finished font, or the font being defined itself.
  int findTarget(std::string_view name) {
    int number = findFont(image_, name);
    if (number >= 0) return number;
    if (name == font_.name) return fontNumber_;
    stop({Fault::Undefined, ": Undefined font '%s' in RECODE for font '%s'"}, {name, font_.name});
  }

  // Only the low 8 bits of a new code name a position, so the work table is never overrun.
  void carryWidth(int code, int newCode) {
    if (!font_.widths) return;
    std::uint8_t width = widthOf(font_, code);
    if (width == 0)
      stop({Fault::TableEntry, ": Recoded code '%d' has zero width in font '%s'"},
           {code, font_.name});
    work_[lowByte(newCode)] = width;
  }

  void checkOtherFont(int code, int newCode, const FontRecord& target) {
    if (font_.widths && widthOf(font_, code) != 0)
      stop({Fault::TableEntry,
            ": Code '%d' has nonzero width, so it cannot be recoded into other font, in font '%s'"},
           {code, font_.name});
    if (newCode < target.first)
      stop({Fault::TableEntry, ": Too small new code for recoding '%d->%d' in font '%s'"},
           {code, newCode, font_.name});
    if (newCode > target.last)
      stop({Fault::TableEntry, ": Too large new code for recoding '%d->%d' in font '%s'"},
           {code, newCode, font_.name});
    if (target.widths && widthOf(target, newCode) == 0)
      stop({Fault::TableEntry, ": Code '%d' after recoding has zero width in font '%s'"},
           {code, font_.name});
  }

  void finishWidths() {
    if (!font_.widths) return;
    for (std::size_t i = 0; i < font_.widths->size(); ++i)
      (*font_.widths)[i] = work_[font_.first + i];
  }

  // The width of a code within first..last of a font that has a width table.
  static std::uint8_t widthOf(const FontRecord& font, int code) {
    return (*font.widths)[static_cast<std::size_t>(code - font.first)];
  }

  [[noreturn]] void stop(const Message& message, std::initializer_list<FormatArg> args) {
    abortTranslation(reader_, message, args);
  }

  Reader& reader_;
  const DriverImage& image_;
  FontRecord& font_;
  const std::uint8_t fontNumber_;
  std::array<std::uint8_t, 256> work_{};
};

}  // namespace

void readProportionalTable(Reader& reader, FontRecord& font) {
  requireDefinedRange(reader, font);
  if (font.recode)
    abortTranslation(reader,
                     {Fault::Syntax, ": PROPORTIONAL must be defined before RECODE in font '%s'"},
                     {font.name});
  font.widths = takeStorage(reader, kNoMemoryForProportional, {font.name},
                            [&] { return std::vector<std::uint8_t>(font.rangeSize(), 0); });
  for (;;) {
    const std::optional<int> code = readEntryCode(reader);
    if (!code) break;
    if (*code < font.first || *code > font.last)
      // Spelt so on purpose: users' scripts match this text.
      abortTranslation(
          reader, {Fault::TableEntry, ": Code out of range in PROPROTIONAL table in font '%s'"},
          {font.name});
    reader.readToken();
    if (!reader.tokenIs("="))
      abortTranslation(reader, {Fault::TableEntry, ": No '=' in PROPORTIONAL table in font '%s'"},
                       {font.name});
    reader.readToken();
    std::uint8_t width = lowByte(parseDecimal(reader.token()));
    observeNumberStored(reader, width, 8);
    (*font.widths)[static_cast<std::size_t>(*code - font.first)] = width;
  }
}

void readRecodeTable(Reader& reader, const DriverImage& image, FontRecord& font,
                     std::uint8_t fontNumber) {
  RecodeTableReader(reader, image, font, fontNumber).read();
}

}  // namespace prn
