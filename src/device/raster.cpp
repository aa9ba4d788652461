#include "device/raster.h"

#include <vector>

#include "base/decimal.h"
#include "front/observer.h"
#include "front/storage.h"

namespace prn {
namespace {

// Where the header stores the parameter a SCAN line's letter names.
std::size_t scanParamIndex(char letter) {
  std::size_t i = 0;
  while (kScanParamWords[i][0] != letter) ++i;
  return i;
}

// The letters of the SCAN and PASS lines. The SCAN letters stand in the order a missing one is
// reported (V before R and C), not in the header's order (kScanParamWords): a description that
// lacks several names the same letter first as it always has.
constexpr std::string_view kScanHeaderLetters = "SHWVRCMPNB";
constexpr std::string_view kPassHeaderLetters = "NQ";
static_assert(kScanParamWords[static_cast<std::size_t>(ScanParam::Count)][0] ==
              kScanLines.countedBy);

constexpr std::string_view kScanLineLetters = "RCSE";
constexpr std::uint8_t ScanRecord::*kScanLineFields[] = {&ScanRecord::row, &ScanRecord::col,
                                                         &ScanRecord::start, &ScanRecord::end};

constexpr Message kBadParameter{Fault::Syntax, ": Bad parameter '%s'"};

// The upper bound a pass value is tested against, as it stands when the pass line is read.
enum class PassBound { None, ScanCount, QualityLevels };

struct PassField {
  char letter;
  std::uint8_t PassRecord::*field;
  int lowest;
  PassBound highest;
  Message badValue;  // no words: the parameter reader's own tests are all there is
};

// In the order of the pass line's letter list; V and S come first because they are required.
constexpr std::string_view kPassLineLetters = "VSQWA";
constexpr std::size_t kRequiredPassLetters = 2;
constexpr std::string_view kPassLettersWithOwnSignCheck = "SQWA";
constexpr PassField kPassFields[] = {
    {'V', &PassRecord::vert, 0, PassBound::None, {Fault::BadValue, ""}},
    {'S',
     &PassRecord::scan,
     0,
     PassBound::ScanCount,
     {Fault::BadValue, ": Bad value %d for SCAN parameter"}},
    {'Q',
     &PassRecord::quality,
     1,
     PassBound::QualityLevels,
     {Fault::BadValue, ": Bad value %d for QUALITY parameter"}},
    {'W',
     &PassRecord::when,
     1,
     PassBound::QualityLevels,
     {Fault::BadValue, ": Bad value %d for WHEN parameter"}},
    {'A',
     &PassRecord::addScan,
     1,
     PassBound::ScanCount,
     {Fault::BadValue, ": Bad value %d for ADDSCAN parameter"}},
};

std::uint8_t lowByte(std::int16_t value) {
  return static_cast<std::uint8_t>(value);
}
int letterArg(char letter) {
  return static_cast<unsigned char>(letter);
}

// Reads the parameters up to the end of the line, handing each to `store`.
template <typename Store>
void readParameters(Reader& reader, LetterList& letters, std::string_view ownSignCheck,
                    Store&& store) {
  while (!reader.atLineOrInputEnd()) store(parseParameter(reader, letters, ownSignCheck));
}

// A numbered line's label: `prefix` followed by the decimal `number` (leading zeros allowed).
bool isLabel(std::string_view token, char prefix, int number) {
  return !token.empty() && token[0] == prefix && parseDecimal(token.substr(1)) == number;
}

template <typename Record>
void allocateTable(const Reader& reader, std::vector<Record>& table, std::size_t count,
                   const Message& noMemory) {
  takeStorage(reader, noMemory, {}, [&] { table.assign(count, Record{}); });
}

void readScanLine(Reader& reader, ScanRecord& scan) {
  reader.readToken();
  LetterList letters(kScanLineLetters);
  readParameters(reader, letters, {}, [&](Parameter p) {
    scan.*kScanLineFields[kScanLineLetters.find(p.letter)] = lowByte(p.value);
  });
  requireParameters(reader, letters);
  reader.readToken();
}

int passBoundValue(const DriverHeader& header, PassBound bound) {
  switch (bound) {
    case PassBound::ScanCount:
      return header.scanCount();
    case PassBound::QualityLevels:
      return header.qualityLevels;
    case PassBound::None:
      break;
  }
  return kMaxParameterValue;
}

void readPassLine(Reader& reader, const DriverHeader& header, PassRecord& pass) {
  pass.quality = 1;
  pass.when = 1;
  pass.addScan = 0;
  reader.readToken();
  LetterList letters(kPassLineLetters);
  readParameters(reader, letters, kPassLettersWithOwnSignCheck, [&](Parameter p) {
    const PassField& field = kPassFields[kPassLineLetters.find(p.letter)];
    if (!field.badValue.format.empty() &&
        (p.value < field.lowest || p.value > passBoundValue(header, field.highest)))
      abortTranslation(reader, field.badValue, {p.value});
    pass.*field.field = lowByte(p.value);
  });
  requireParameters(reader, letters, kRequiredPassLetters);
  reader.readToken();
}

}  // namespace

Parameter parseParameter(Reader& reader, LetterList& letters, std::string_view ownSignCheck) {
  Parameter p;
  p.letter = reader.atEmpty() ? '\0' : reader.token()[0];
  if (!letters.strike(p.letter)) abortTranslation(reader, kBadParameter, {reader.token()});
  reader.readToken();
  if (!reader.token().starts_with('=')) abortTranslation(reader, kBadParameter, {reader.token()});
  reader.readToken();
  p.value = parseDecimal(reader.token());
  if (p.value > kMaxParameterValue)
    abortTranslation(reader, {Fault::BadValue, ": Parameter value too large '%c'=%d"},
                     {letterArg(p.letter), p.value});
  if (p.value < 0 && ownSignCheck.find(p.letter) == std::string_view::npos)
    abortTranslation(reader, {Fault::BadValue, ": Parameter value too small '%c'=%d"},
                     {letterArg(p.letter), p.value});
  // Every field takes the low byte, which the bounds above make the value itself.
  observeNumberStored(reader, lowByte(p.value), 8);
  reader.readToken();
  return p;
}

void requireParameters(const Reader& reader, const LetterList& letters, std::size_t prefix) {
  if (char missing = letters.firstLeft(prefix))
    abortTranslation(reader, {Fault::Missing, ": Parameter '%c' undefined"}, {letterArg(missing)});
}

void cmdScan(Translation& t) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (header.scanCount() != 0)
    abortTranslation(reader, {Fault::Duplicate, ": Duplicated SCAN definition"});
  reader.readToken();
  // Its letters are given once per run: a second SCAN after SCAN S=0 finds them used up.
  LetterList letters(t.image.scanLineRead ? std::string_view() : kScanHeaderLetters);
  readParameters(reader, letters, {}, [&](Parameter p) {
    header.scanParams[scanParamIndex(p.letter)] = lowByte(p.value);
  });
  requireParameters(reader, letters);
  t.image.scanLineRead = true;
  reader.readToken();
  if (header.scanCount() == 0) return;  // no scan lines, and no table
  allocateTable(reader, t.image.scanTable, header.scanCount(), kNoMemoryForScans);
  for (int i = 1; i <= header.scanCount(); ++i) {
    if (!isLabel(reader.token(), kScanLines.label, i))
      abortTranslation(reader, {Fault::Syntax, ": No scan %d"}, {i});
    readScanLine(reader, t.image.scanTable[static_cast<std::size_t>(i - 1)]);
  }
}

void cmdPass(Translation& t) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (header.passCount != 0)
    abortTranslation(reader, {Fault::Duplicate, ": Duplicated PASS definition"});
  reader.readToken();
  LetterList letters(kPassHeaderLetters);
  readParameters(reader, letters, {}, [&](Parameter p) {
    (p.letter == kPassLines.countedBy ? header.passCount : header.qualityLevels) = lowByte(p.value);
  });
  requireParameters(reader, letters);
  reader.readToken();
  if (header.passCount == 0) abortTranslation(reader, {Fault::BadValue, ": NRPASS=0"});
  allocateTable(reader, t.image.passTable, header.passCount, kNoMemoryForPasses);
  for (int i = 1; i <= header.passCount; ++i) {
    if (!isLabel(reader.token(), kPassLines.label, i))
      abortTranslation(reader, {Fault::Syntax, ": No pass %d"}, {i});
    readPassLine(reader, header, t.image.passTable[static_cast<std::size_t>(i - 1)]);
  }
}

}  // namespace prn
