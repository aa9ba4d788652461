#include "fonts/font_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/decimal.h"
#include "fonts/font_storage.h"
#include "front/lexical.h"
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

// The tables are read a token at a time by one step for both ways a token comes: in place, as
// the word lies in the buffer, where the step refuses (false) whatever must be looked at as
// the current token (the end of a line or of the table, anything that fails a check); or as
// the current token, where it returns false only at the table's end and a failed check stops
// the translation. So every rule is stated once, and in place only what reads the same way.
template <bool InPlace>
bool refuse(const Reader& reader, const Message& message, std::initializer_list<FormatArg> args) {
  if constexpr (!InPlace) abortTranslation(reader, message, args);
  return false;
}

// A word as the step takes it: in place with the shape the token loop found it in, so that
// neither its length nor its reading is worked out again.
template <bool InPlace>
using WordOf = std::conditional_t<InPlace, TokenInPlace, std::string_view>;

// The low byte of a value as the decimal conversion reads it. In place, where the character
// after a word ends it and is no digit, a value of one to three digits (as good as every width
// and new code) is read from the word's first four characters at once, as the sequence reader
// weighs them.
std::uint8_t lowByteOfValue(std::string_view word) {
  return lowByte(parseDecimal(word));
}
std::uint8_t lowByteOfValue(TokenInPlace word) {
  std::uint32_t low;
  std::memcpy(&low, word.first, sizeof low);
  const auto [digits, nonDigits] = digitTestOf(low);
  // No digit first (the mark of the first character), or four and more: the long way.
  const std::uint64_t mark = nonDigits == 0 ? 7 : lowestBitIndex(nonDigits);
  if (mark == 7) return lowByteOfValue(std::string_view(word));
  return static_cast<std::uint8_t>(weightedDigits(digits, mark));
}

// The code of the token that begins an entry. None when the token is no code: the table has
// ended there, and the token goes back as it was read, without the padding blank. A digit-led
// token worth 65535 reads as -1 too, and so ends the table as well. In place, both lie outside
// every range, so the range check refuses them; a word is read there as the sequence reader
// stores it wherever that is one byte sure to be its code, which spares a branch on its kind.
template <bool InPlace>
[[gnu::always_inline]] inline std::optional<int> entryCode(Reader& reader, WordOf<InPlace> word) {
  if constexpr (InPlace) {
    const StoredWord stored = storedWordShaped(word.first, word.lasts, true);
    return stored.count == 1 ? static_cast<int>(stored.bytes & 0xFF) : charCodeOf(word);
  } else {
    const std::size_t length = word.size();
    const int code = parseCharCode(reader, false);
    if (code != -1) return code;
    reader.truncateToken(length);
    return std::nullopt;
  }
}

// Reads the entries from the token after the keyword to the one that ends the table, which is
// left current. With an observer, every value must be told as the current token.
template <typename Table>
void readEntries(Reader& reader, Table& table) {
  const auto inPlace = [&table](TokenInPlace word) { return table.template step<true>(word); };
  do {
    if (reader.observer)
      reader.readToken();
    else
      reader.readTokensWhile(inPlace);
  } while (table.template step<false>(reader.token()));
}

constexpr bool isLineEnd(std::string_view word) {
  return word.size() == 1 && word[0] == kOneCharacterTokens[1];
}
// A line feed is a token of its own, so a word in place that begins with one is the line's end;
// and so is "=", so a word in place that begins with it is "=".
constexpr bool isLineEndInPlace(TokenInPlace word) {
  return word.first[0] == kOneCharacterTokens[1];
}
constexpr bool isEquals(TokenInPlace word) {
  return word.first[0] == kOneCharacterTokens[0];
}
constexpr bool isEquals(std::string_view word) {
  return word == "=";
}

void requireDefinedRange(const Reader& reader, const FontRecord& font) {
  if (!font.rangeDefined()) abortTranslation(reader, kUndefinedRange, {font.name});
}

// One PROPORTIONAL table: "code = width" entries.
class ProportionalTableReader {
 public:
  ProportionalTableReader(Reader& reader, FontRecord& font) : reader_(reader), font_(font) {}

  void read() { readEntries(reader_, *this); }

  template <bool InPlace>
  [[gnu::always_inline]] bool step(WordOf<InPlace> word) {
    // Lines are counted where a token becomes current.
    if constexpr (InPlace)
      if (isLineEndInPlace(word)) return false;
    switch (expect_) {
      case Expect::Code: {
        if (!InPlace && reader_.atEndOfLine()) return true;  // blank lines are passed over
        const std::optional<int> code = entryCode<InPlace>(reader_, word);
        if (!code) return false;
        if (*code < font_.first || *code > font_.last)
          // Spelt so on purpose: users' scripts match this text.
          return refuse<InPlace>(
              reader_,
              {Fault::TableEntry, ": Code out of range in PROPROTIONAL table in font '%s'"},
              {font_.name});
        index_ = static_cast<std::size_t>(*code - font_.first);
        expect_ = Expect::Equals;
        return true;
      }
      case Expect::Equals:
        if (!isEquals(word))
          return refuse<InPlace>(reader_,
                                 {Fault::TableEntry, ": No '=' in PROPORTIONAL table in font '%s'"},
                                 {font_.name});
        expect_ = Expect::Width;
        return true;
      default: {
        const std::uint8_t width = lowByteOfValue(word);
        if constexpr (!InPlace) observeNumberStored(reader_, width, 8);
        (*font_.widths)[index_] = width;
        expect_ = Expect::Code;
        return true;
      }
    }
  }

 private:
  // What the entry's next token is to be.
  enum class Expect : std::uint8_t { Code, Equals, Width };

  Reader& reader_;
  FontRecord& font_;
  Expect expect_ = Expect::Code;
  std::size_t index_ = 0;
};

// One RECODE table: "code = [font] newCode" entries. The checks read the widths as they stood
// before the table; the widths that recodings within the font carry to their new codes gather
// in a work table indexed by code, and reach the width table only when the table has ended.
class RecodeTableReader {
 public:
  RecodeTableReader(Reader& reader, const DriverImage& image, FontRecord& font,
                    std::uint8_t fontNumber)
      : reader_(reader), image_(image), font_(font), fontNumber_(fontNumber) {}

  void read() {
    requireDefinedRange(reader_, font_);
    startWorkTable();
    startIdentity();
    readEntries(reader_, *this);
    finishWidths();
  }

  template <bool InPlace>
  [[gnu::always_inline]] bool step(WordOf<InPlace> word) {
    // Lines are counted where a token becomes current.
    if constexpr (InPlace)
      if (isLineEndInPlace(word)) return false;
    switch (expect_) {
      case Expect::Code:
        return readCode<InPlace>(word);
      case Expect::Equals:
        if (!isEquals(word))
          return refuse<InPlace>(reader_,
                                 {Fault::TableEntry, ": Bad recoding for '%d' code in font '%s'"},
                                 {code_, font_.name});
        expect_ = Expect::TargetOrNewCode;
        return true;
      case Expect::TargetOrNewCode:
        target_ = fontNumber_;
        if (!startsWithDigit(word) && !isLineEnd(word)) return readTarget<InPlace>(word);
        return readNewCode<InPlace>(word);
      default:
        return readNewCode<InPlace>(word);
    }
  }

 private:
  template <bool InPlace>
  bool readCode(WordOf<InPlace> word) {
    if (!InPlace && reader_.atEndOfLine()) return true;  // blank lines are passed over
    const std::optional<int> code = entryCode<InPlace>(reader_, word);
    if (!code) return false;
    // "on font" and "in font": spelt so on purpose, users' scripts match these texts.
    if (*code < font_.first)
      return refuse<InPlace>(reader_,
                             {Fault::TableEntry, ": Too small code %d in recoding on font '%s'"},
                             {*code, font_.name});
    if (*code > font_.last)
      return refuse<InPlace>(reader_,
                             {Fault::TableEntry, ": Too large code %d in recoding in font '%s'"},
                             {*code, font_.name});
    code_ = *code;
    index_ = static_cast<std::size_t>(code_ - font_.first);
    expect_ = Expect::Equals;
    return true;
  }

  // A finished font, or the font being defined itself.
  template <bool InPlace>
  bool readTarget(std::string_view name) {
    int number = findFont(image_, name);
    if (number < 0 && name == font_.name) number = fontNumber_;
    if (number < 0)
      return refuse<InPlace>(reader_,
                             {Fault::Undefined, ": Undefined font '%s' in RECODE for font '%s'"},
                             {name, font_.name});
    target_ = number;
    font_.recode->font[index_] = static_cast<std::uint8_t>(number);
    expect_ = Expect::NewCode;
    return true;
  }

  template <bool InPlace>
  bool readNewCode(WordOf<InPlace> word) {
    if (!startsWithDigit(word))
      return refuse<InPlace>(reader_,
                             {Fault::TableEntry, ": Bad new code for '%d' code in font '%s'"},
                             {code_, font_.name});
    if (target_ == fontNumber_) {
      // Within the font only the stored byte counts; another font bounds the code written.
      const std::uint8_t newCode = lowByteOfValue(word);
      font_.recode->code[index_] = newCode;
      // Only here can the stored code differ from the one written.
      if constexpr (!InPlace) observeNumberStored(reader_, newCode, 8);
      if (!carryWidth<InPlace>(newCode)) return false;
    } else {
      const int newCode = parseDecimal(word);
      font_.recode->code[index_] = lowByte(newCode);
      if (!checkOtherFont<InPlace>(newCode, image_.fontTable[static_cast<std::size_t>(target_)]))
        return false;
    }
    expect_ = Expect::Code;
    return true;
  }

  // The tables are copied and filled through local pointers: a store through a byte pointer
  // may alias anything, so a loop over members would load them again for every byte.
  void startWorkTable() {
    if (!font_.widths) return;
    std::copy(font_.widths->begin(), font_.widths->end(), work_.begin() + font_.first);
  }

  void startIdentity() {
    font_.recode = takeStorage(reader_, kNoMemoryForFont, {font_.name}, [&] {
      RecodeTables tables;
      tables.font.assign(font_.rangeSize(), fontNumber_);
      tables.code.resize(font_.rangeSize());
      std::uint8_t code = font_.first;
      for (std::uint8_t& identity : tables.code) identity = code++;
      return tables;
    });
  }

  // A new code names a position by its low 8 bits, so the work table is never overrun.
  template <bool InPlace>
  bool carryWidth(std::uint8_t newCode) {
    if (!font_.widths) return true;
    std::uint8_t width = widthOf(font_, code_);
    if (width == 0)
      return refuse<InPlace>(reader_,
                             {Fault::TableEntry, ": Recoded code '%d' has zero width in font '%s'"},
                             {code_, font_.name});
    work_[newCode] = width;
    return true;
  }

  template <bool InPlace>
  bool checkOtherFont(int newCode, const FontRecord& target) {
    if (font_.widths && widthOf(font_, code_) != 0)
      return refuse<InPlace>(
          reader_,
          {Fault::TableEntry,
           ": Code '%d' has nonzero width, so it cannot be recoded into other font, in font '%s'"},
          {code_, font_.name});
    if (newCode < target.first)
      return refuse<InPlace>(
          reader_, {Fault::TableEntry, ": Too small new code for recoding '%d->%d' in font '%s'"},
          {code_, newCode, font_.name});
    if (newCode > target.last)
      return refuse<InPlace>(
          reader_, {Fault::TableEntry, ": Too large new code for recoding '%d->%d' in font '%s'"},
          {code_, newCode, font_.name});
    if (target.widths && widthOf(target, newCode) == 0)
      return refuse<InPlace>(
          reader_, {Fault::TableEntry, ": Code '%d' after recoding has zero width in font '%s'"},
          {code_, font_.name});
    return true;
  }

  void finishWidths() {
    if (!font_.widths) return;
    const auto start = work_.begin() + font_.first;
    std::copy(start, start + static_cast<std::ptrdiff_t>(font_.widths->size()),
              font_.widths->begin());
  }

  // The width of a code within first..last of a font that has a width table.
  static std::uint8_t widthOf(const FontRecord& font, int code) {
    return (*font.widths)[static_cast<std::size_t>(code - font.first)];
  }

  enum class Expect : std::uint8_t { Code, Equals, TargetOrNewCode, NewCode };

  Reader& reader_;
  const DriverImage& image_;
  FontRecord& font_;
  const std::uint8_t fontNumber_;
  std::array<std::uint8_t, 256> work_{};
  // The entry being read: what its next token is to be, its code, where that code stands in
  // the tables, and the font it is recoded into.
  Expect expect_ = Expect::Code;
  int code_ = 0;
  std::size_t index_ = 0;
  int target_ = 0;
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
  ProportionalTableReader(reader, font).read();
}

void readRecodeTable(Reader& reader, const DriverImage& image, FontRecord& font,
                     std::uint8_t fontNumber) {
  RecodeTableReader(reader, image, font, fontNumber).read();
}

}  // namespace prn
