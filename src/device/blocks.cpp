#include "device/blocks.h"

#include <span>
#include <utility>
#include <variant>

#include "front/decimal.h"
#include "front/observer.h"
#include "front/sequences.h"

namespace prn {
namespace {

// A header field a block keyword fills: a sequence, a 16-bit number or an 8-bit number.
using SequenceField = SequenceSlot DriverHeader::*;
using WideField = std::int16_t DriverHeader::*;
using ByteField = std::uint8_t DriverHeader::*;
using BlockField = std::variant<SequenceField, WideField, ByteField>;

struct BlockKeyword {
  std::string_view word;
  BlockField field;
  std::string_view badValue;  // number keywords: the value does not begin with a digit
};

// A required field: missing when absent or 0.
struct EndCheck {
  BlockField field;
  std::string_view missing;
};

struct BlockCommand {
  bool DriverImage::*defined;
  std::string_view duplicated;
  std::span<const BlockKeyword> keywords;
  std::span<const EndCheck> endChecks;
};

constexpr BlockKeyword graphicsKeywords[] = {
    {"ON", &DriverHeader::graphicsOn, ""},
    {"OFF", &DriverHeader::graphicsOff, ""},
    {"DENSITY", &DriverHeader::graphicsDensity, ": Bad value for DENSITY"},
    {"MAX", &DriverHeader::graphicsMax, ": Bad value for MAX"},
};
constexpr EndCheck graphicsChecks[] = {
    {&DriverHeader::graphicsDensity, ": No GRAPHICS DENSITY"},
};

constexpr BlockKeyword horizontalKeywords[] = {
    {"MOVEMENT", &DriverHeader::horizontalMovement, ""},
    {"HMI", &DriverHeader::hmi, ": Bad value for HMI"},
    {"MAX", &DriverHeader::horizontalMax, ": Bad value for MAX"},
};
constexpr EndCheck horizontalChecks[] = {
    {&DriverHeader::horizontalMovement, ": No HORIZONTAL MOVEMENT"},
    {&DriverHeader::hmi, ": No HORIZONTAL HMI"},
    {&DriverHeader::horizontalMax, ": No HORIZONTAL MAX"},
};

constexpr BlockKeyword verticalKeywords[] = {
    {"MOVEMENT", &DriverHeader::verticalMovement, ""},
    {"STARTPAGE", &DriverHeader::startPage, ""},
    {"ENDPAGE", &DriverHeader::endPage, ""},
    {"VMI", &DriverHeader::vmi, ": Bad value for VMI"},
    {"MAX", &DriverHeader::verticalMax, ": Bad value for MAX"},
};
constexpr EndCheck verticalChecks[] = {
    {&DriverHeader::verticalMovement, ": No VERTICAL MOVEMENT"},
    {&DriverHeader::vmi, ": No VERTICAL VMI"},
    {&DriverHeader::verticalMax, ": No VERTICAL MAX"},
};

constexpr BlockKeyword underlineKeywords[] = {
    {"ON", &DriverHeader::underlineOn, ""},
    {"OFF", &DriverHeader::underlineOff, ""},
    {"PASS", &DriverHeader::underlinePass, ": Bad value for PASS"},
    {"BIT", &DriverHeader::underlineBit, ": Bad value for BIT"},
};

constexpr BlockCommand graphicsCommand{&DriverImage::graphicsDefined, ": GRAPHICS duplicated",
                                       graphicsKeywords, graphicsChecks};
constexpr BlockCommand horizontalCommand{&DriverImage::horizontalDefined, ": HORIZONTAL duplicated",
                                         horizontalKeywords, horizontalChecks};
constexpr BlockCommand verticalCommand{&DriverImage::verticalDefined, ": VERTICAL duplicated",
                                       verticalKeywords, verticalChecks};
constexpr BlockCommand underlineCommand{
    &DriverImage::underlineDefined, ": UNDERLINE duplicated", underlineKeywords, {}};

template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

void clearField(DriverHeader& header, const BlockField& field) {
  std::visit(Overloaded{[&](SequenceField f) { (header.*f).reset(); },
                        [&](WideField f) { header.*f = 0; }, [&](ByteField f) { header.*f = 0; }},
             field);
}

bool isMissing(const DriverHeader& header, const BlockField& field) {
  return std::visit(Overloaded{[&](SequenceField f) { return !(header.*f).has_value(); },
                               [&](WideField f) { return header.*f == 0; },
                               [&](ByteField f) { return header.*f == 0; }},
                    field);
}

// A number keyword's line: the value must begin with a digit and is kept in the field's width;
// the rest of the line is ignored.
template <typename Number>
Number readBlockNumber(Reader& reader, std::string_view badValue) {
  reader.readToken();
  if (!startsWithDigit(reader.token())) abortTranslation(reader, badValue);
  Number value = static_cast<Number>(parseDecimal(reader.token()));
  observeNumberStored(reader, value, 8 * sizeof(Number));
  reader.skipLine();
  return value;
}

// Reads one keyword line into its field; the first token of the next line is then current.
void readKeywordLine(Reader& reader, DriverHeader& header, const BlockKeyword& keyword) {
  std::visit(Overloaded{[&](SequenceField f) { header.*f = readSequence(reader); },
                        [&](WideField f) {
                          header.*f = readBlockNumber<std::int16_t>(reader, keyword.badValue);
                        },
                        [&](ByteField f) {
                          header.*f = readBlockNumber<std::uint8_t>(reader, keyword.badValue);
                        }},
             keyword.field);
}

const BlockKeyword* findKeyword(const BlockCommand& command, std::string_view token) {
  for (const BlockKeyword& keyword : command.keywords)
    if (keyword.word == token) return &keyword;
  return nullptr;
}

void readBlock(Translation& t, const BlockCommand& command) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (t.image.*command.defined) abortTranslation(reader, command.duplicated);
  t.image.*command.defined = true;
  for (const BlockKeyword& keyword : command.keywords) clearField(header, keyword.field);
  reader.skipLine();  // words after the command word are ignored
  while (const BlockKeyword* keyword = findKeyword(command, reader.token()))
    readKeywordLine(reader, header, *keyword);
  for (const EndCheck& check : command.endChecks)
    if (isMissing(header, check.field)) abortTranslation(reader, check.missing);
}

// The block commands by their words, for looking up what a block owns.
constexpr std::pair<std::string_view, const BlockCommand*> blockCommands[] = {
    {"GRAPHICS", &graphicsCommand},
    {"HORIZONTAL", &horizontalCommand},
    {"VERTICAL", &verticalCommand},
    {"UNDERLINE", &underlineCommand},
};

}  // namespace

bool isBlockKeyword(std::string_view command, std::string_view word) {
  for (const auto& [name, block] : blockCommands)
    if (name == command) return findKeyword(*block, word) != nullptr;
  return false;
}

void cmdGraphics(Translation& t) {
  readBlock(t, graphicsCommand);
}
void cmdHorizontal(Translation& t) {
  readBlock(t, horizontalCommand);
}
void cmdVertical(Translation& t) {
  readBlock(t, verticalCommand);
}
void cmdUnderline(Translation& t) {
  readBlock(t, underlineCommand);
}

}  // namespace prn
