#include "device/blocks.h"

#include "base/decimal.h"
#include "base/overloaded.h"
#include "front/observer.h"
#include "front/sequences.h"
#include "image/driver_format.h"

namespace prn {
namespace {

// A block command: its word, whose keywords and fields are those of the header's table, and
// the flag that refuses its second occurrence.
struct BlockCommand {
  std::string_view word;
  bool DriverImage::*defined;
};

void clearField(DriverHeader& header, const HeaderField& field) {
  std::visit(Overloaded{[&](SequenceMember m) { (header.*m).reset(); },
                        [&](WordMember m) { header.*m = 0; }, [&](ByteMember m) { header.*m = 0; }},
             field.member);
}

// Missing when absent or 0.
bool isMissing(const DriverHeader& header, const HeaderField& field) {
  return std::visit(Overloaded{[&](SequenceMember m) { return !(header.*m).has_value(); },
                               [&](WordMember m) { return header.*m == 0; },
                               [&](ByteMember m) { return header.*m == 0; }},
                    field.member);
}

// A number keyword's line: the value must begin with a digit and is kept in the field's width;
// the rest of the line is ignored.
template <typename Number>
Number readBlockNumber(Reader& reader, const HeaderField& field) {
  reader.readToken();
  if (!startsWithDigit(reader.token()))
    abortTranslation(reader, {Fault::BadValue, ": Bad value for %s"}, {field.keyword});
  Number value = static_cast<Number>(parseDecimal(reader.token()));
  observeNumberStored(reader, value, 8 * sizeof(Number));
  reader.skipLine();
  return value;
}

// Reads one keyword line into its field; the first token of the next line is then current.
void readKeywordLine(Reader& reader, DriverHeader& header, const HeaderField& field) {
  std::visit(
      Overloaded{[&](SequenceMember m) { header.*m = readSequence(reader); },
                 [&](WordMember m) { header.*m = readBlockNumber<std::int16_t>(reader, field); },
                 [&](ByteMember m) { header.*m = readBlockNumber<std::uint8_t>(reader, field); }},
      field.member);
}

void readBlock(Translation& t, const BlockCommand& command) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (t.image.*command.defined)
    abortTranslation(reader, {Fault::Duplicate, ": %s duplicated"}, {command.word});
  t.image.*command.defined = true;
  for (const HeaderField& field : kHeaderFields)
    if (field.block == command.word) clearField(header, field);
  reader.skipLine();  // words after the command word are ignored
  while (const HeaderField* field = findHeaderField(command.word, reader.token()))
    readKeywordLine(reader, header, *field);
  for (const HeaderField& field : kHeaderFields)
    if (field.block == command.word && field.required && isMissing(header, field))
      abortTranslation(reader, {Fault::Missing, ": No %s %s"}, {field.block, field.keyword});
}

}  // namespace

void cmdGraphics(Translation& t) {
  readBlock(t, {"GRAPHICS", &DriverImage::graphicsDefined});
}
void cmdHorizontal(Translation& t) {
  readBlock(t, {"HORIZONTAL", &DriverImage::horizontalDefined});
}
void cmdVertical(Translation& t) {
  readBlock(t, {"VERTICAL", &DriverImage::verticalDefined});
}
void cmdUnderline(Translation& t) {
  readBlock(t, {"UNDERLINE", &DriverImage::underlineDefined});
}

}  // namespace prn
