#include "fonts/font.h"

#include <array>

#include "base/decimal.h"
#include "fonts/font_storage.h"
#include "fonts/font_tables.h"
#include "front/observer.h"
#include "front/sequences.h"

namespace prn {
namespace {

// The font being defined, with what its sub-lines need.
struct FontDefinition {
  Translation& t;
  FontRecord font;
  std::uint8_t number;  // its place in the font table once finished

  Reader& reader() { return t.reader; }
  bool graphical() const { return font.fileName.has_value(); }
  [[noreturn]] void stop(const Message& message) {
    abortTranslation(t.reader, message, {font.name});
  }
};

void readOn(FontDefinition& d) {
  d.font.onSequence = readSequence(d.reader());
}
void readOff(FontDefinition& d) {
  d.font.offSequence = readSequence(d.reader());
}

void readLoad(FontDefinition& d) {
  d.reader().readToken();
  observeLoadName(d.reader());
  d.font.loadName = takeStorage(d.reader(), kNoMemoryForFont, {d.font.name},
                                [&] { return std::string(d.reader().token()); });
  d.reader().skipLine();
}

// The value of the token after the keyword, modulo 256; the rest of the line is ignored.
std::uint8_t readByteValue(FontDefinition& d) {
  d.reader().readToken();
  std::uint8_t value = static_cast<std::uint8_t>(parseDecimal(d.reader().token()) & 0xFF);
  observeNumberStored(d.reader(), value, 8);
  return value;
}

void readNumber(FontDefinition& d, std::uint8_t& field) {
  field = readByteValue(d);
  d.reader().skipLine();
}

// FIRST and LAST size the tables, so once a table exists they may only repeat their value.
void readRangeEnd(FontDefinition& d, std::uint8_t& field) {
  std::uint8_t value = readByteValue(d);
  if (value != field && (d.font.widths || d.font.recode))
    d.stop({Fault::Syntax,
            ": FIRST and LAST must be defined before PROPORTIONAL and RECODE in font '%s'"});
  field = value;
  d.reader().skipLine();
}

void readTranslation(FontDefinition& d) {
  d.reader().readToken();
  d.stop({Fault::Unsupported, ": TRANSLATION not yet implemented in font '%s'"});
}

void readProportional(FontDefinition& d) {
  readProportionalTable(d.reader(), d.font);
}
void readRecode(FontDefinition& d) {
  readRecodeTable(d.reader(), d.t.image, d.font, d.number);
}

struct SubLine {
  Keyword keyword;
  std::string_view graphicalRefusal;  // empty when a graphical font may use the keyword
  void (*handle)(FontDefinition&);
};

constexpr SubLine kSubLineTable[] = {
    {{"ON", Operand::Sequence},
     ": Graphical font cannot use ON escape sequence in font '%s'",
     readOn},
    {{"OFF", Operand::Sequence},
     ": Graphical font cannot use OFF escape sequence in font '%s'",
     readOff},
    {{"LOAD", Operand::FileName},
     ": Graphical font cannot use LOAD parameter in font '%s'",
     readLoad},
    {{"FIRST", Operand::Number8}, {}, [](FontDefinition& d) { readRangeEnd(d, d.font.first); }},
    {{"LAST", Operand::Number8}, {}, [](FontDefinition& d) { readRangeEnd(d, d.font.last); }},
    {{"WIDTH", Operand::Number8}, {}, [](FontDefinition& d) { readNumber(d, d.font.width); }},
    {{"SPACEWIDTH", Operand::Number8},
     {},
     [](FontDefinition& d) { readNumber(d, d.font.spaceWidth); }},
    {{"TRANSLATION", Operand::Unsupported}, {}, readTranslation},
    {{"PROPORTIONAL", Operand::ProportionalTable}, {}, readProportional},
    {{"RECODE", Operand::RecodeTable}, {}, readRecode},
};

constexpr auto kFontKeywords = [] {
  std::array<Keyword, std::size(kSubLineTable)> keywords{};
  for (std::size_t i = 0; i < keywords.size(); ++i) keywords[i] = kSubLineTable[i].keyword;
  return keywords;
}();

const SubLine* findSubLine(std::string_view word) {
  for (const SubLine& line : kSubLineTable)
    if (line.keyword.word == word) return &line;
  return nullptr;
}

// The name, then the end of the line for an ordinary font or "=" and a file name for a
// graphical one. Leaves the first token of the next line current.
void readHeader(FontDefinition& d) {
  Reader& reader = d.reader();
  reader.readToken();
  if (reader.tokenIs("=")) {
    reader.readToken();
    if (!isGraphicalFileName(reader.token()))
      d.stop({Fault::BadValue, ": Bad file name for graphical font '%s'"});
    observeTextStored(reader);
    d.font.fileName = takeStorage(reader, kNoMemoryForFont, {d.font.name},
                                  [&] { return std::string(reader.token()); });
  } else if (!reader.atEndOfLine()) {
    abortTranslation(reader, {Fault::Syntax, ": Bad font header"});
  }
  reader.skipLine();
}

void readSubLines(FontDefinition& d) {
  while (const SubLine* line = findSubLine(d.reader().token())) {
    if (d.graphical() && !line->graphicalRefusal.empty())
      d.stop({Fault::Syntax, line->graphicalRefusal});
    line->handle(d);
  }
}

// A run that reads on keeps a failed font by its name and number, for the commands naming it.
// What it left unread is taken as allowing anything: any code of a RECODE into it.
void keepFailedFont(DriverImage& image, FontRecord font) {
  if (!font.rangeDefined()) {
    font.first = 0;
    font.last = 255;
  }
  font.widths.reset();
  image.fontTable.push_back(std::move(font));
}

}  // namespace

std::span<const Keyword> fontKeywords() {
  return kFontKeywords;
}

bool isGraphicalFileName(std::string_view name) {
  const char initial = name.empty() ? '\0' : name[0];
  return (initial >= 'A' && initial <= 'Z') || (initial >= 'a' && initial <= 'z');
}

void cmdFont(Translation& t) {
  DriverImage& image = t.image;
  if (image.fontCount() == kMaxFonts)
    abortTranslation(t.reader, {Fault::TableFull, ": Too many fonts after font '%s'"},
                     {image.fontTable[kMaxFonts - 1].name});
  t.reader.readToken();
  std::string_view name = t.reader.token();
  if (findFont(image, name) >= 0)
    abortTranslation(t.reader, {Fault::Duplicate, ": Duplicated font definition '%s'"}, {name});
  FontDefinition d{t, {}, static_cast<std::uint8_t>(image.fontCount())};
  observeTextStored(t.reader);
  d.font.name = takeStorage(t.reader, kNoMemoryForFont, {name}, [&] { return std::string(name); });
  try {
    readHeader(d);
    readSubLines(d);
    if (d.font.width == 0) d.stop({Fault::Missing, ": WIDTH not defined in font '%s'"});
  } catch (const Diagnostic&) {
    if (t.recovering) keepFailedFont(image, std::move(d.font));
    throw;
  }
  // The table gets its full room at once, so adding the finished font cannot fail.
  if (image.fontTable.capacity() < kMaxFonts)
    takeStorage(t.reader, kNoMemoryForFont, {d.font.name},
                [&] { image.fontTable.reserve(kMaxFonts); });
  image.fontTable.push_back(std::move(d.font));
}

}  // namespace prn
