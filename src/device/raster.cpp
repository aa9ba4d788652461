#include "device/raster.h"

#include <new>
#include <vector>

#include "front/decimal.h"
#include "front/observer.h"

namespace prn {
namespace {

// The SCAN line's letters in the order the header stores them (not the order of its list).
constexpr std::string_view kScanParamOrder = "SHWRCVMPNB";

constexpr std::string_view kScanLineLetters = "RCSE";
constexpr std::uint8_t ScanRecord::*scanLineFields[] = {&ScanRecord::row, &ScanRecord::col,
                                                        &ScanRecord::start, &ScanRecord::end};

// The upper bound a pass value is tested against, as it stands when the pass line is read.
enum class PassBound { None, ScanCount, QualityLevels };

struct PassField {
  char letter;
  std::uint8_t PassRecord::*field;
  int lowest;
  PassBound highest;
  std::string_view badValue;  // empty: the parameter reader's own tests are all there is
};

// In the order of the pass line's letter list; V and S come first because they are required.
constexpr std::string_view kPassLineLetters = "VSQWA";
constexpr std::size_t kRequiredPassLetters = 2;
constexpr std::string_view kPassLettersWithOwnSignCheck = "SQWA";
constexpr PassField passFields[] = {
    {'V', &PassRecord::vert, 0, PassBound::None, ""},
    {'S', &PassRecord::scan, 0, PassBound::ScanCount, ": Bad value %d for SCAN parameter"},
    {'Q', &PassRecord::quality, 1, PassBound::QualityLevels,
     ": Bad value %d for QUALITY parameter"},
    {'W', &PassRecord::when, 1, PassBound::QualityLevels, ": Bad value %d for WHEN parameter"},
    {'A', &PassRecord::addScan, 1, PassBound::ScanCount, ": Bad value %d for ADDSCAN parameter"},
};

constexpr std::int16_t kLargestValue = 254;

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
                   std::string_view noMemory) {
  try {
    table.assign(count, Record{});
  } catch (const std::bad_alloc&) {
    abortTranslation(reader, noMemory);
  }
}

void readScanLine(Reader& reader, ScanRecord& scan) {
  reader.readToken();
  LetterList letters(kScanLineLetters);
  readParameters(reader, letters, {}, [&](Parameter p) {
    scan.*scanLineFields[kScanLineLetters.find(p.letter)] = lowByte(p.value);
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
  return kLargestValue;
}

void readPassLine(Reader& reader, const DriverHeader& header, PassRecord& pass) {
  pass.quality = 1;
  pass.when = 1;
  pass.addScan = 0;
  reader.readToken();
  LetterList letters(kPassLineLetters);
  readParameters(reader, letters, kPassLettersWithOwnSignCheck, [&](Parameter p) {
    const PassField& field = passFields[kPassLineLetters.find(p.letter)];
    if (!field.badValue.empty() &&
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
  if (!letters.strike(p.letter)) abortTranslation(reader, ": Bad parameter '%s'", {reader.token()});
  reader.readToken();
  if (!reader.token().starts_with('='))
    abortTranslation(reader, ": Bad parameter '%s'", {reader.token()});
  reader.readToken();
  p.value = parseDecimal(reader.token());
  if (p.value > kLargestValue)
    abortTranslation(reader, ": Parameter value too large '%c'=%d", {letterArg(p.letter), p.value});
  if (p.value < 0 && ownSignCheck.find(p.letter) == std::string_view::npos)
    abortTranslation(reader, ": Parameter value too small '%c'=%d", {letterArg(p.letter), p.value});
  // Every field takes the low byte, which the bounds above make the value itself.
  observeNumberStored(reader, lowByte(p.value), 8);
  reader.readToken();
  return p;
}

void requireParameters(const Reader& reader, const LetterList& letters, std::size_t prefix) {
  if (char missing = letters.firstLeft(prefix))
    abortTranslation(reader, ": Parameter '%c' undefined", {letterArg(missing)});
}

void cmdScan(Translation& t) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (header.scanCount() != 0) abortTranslation(reader, ": Duplicated SCAN definition");
  reader.readToken();
  readParameters(reader, t.scanLineLetters, {}, [&](Parameter p) {
    header.scanParams[kScanParamOrder.find(p.letter)] = lowByte(p.value);
  });
  requireParameters(reader, t.scanLineLetters);
  reader.readToken();
  if (header.scanCount() == 0) return;  // no scan lines, and no table
  allocateTable(reader, t.image.scanTable, header.scanCount(), ": No memory for scans");
  for (int i = 1; i <= header.scanCount(); ++i) {
    if (!isLabel(reader.token(), 'S', i)) abortTranslation(reader, ": No scan %d", {i});
    readScanLine(reader, t.image.scanTable[static_cast<std::size_t>(i - 1)]);
  }
}

void cmdPass(Translation& t) {
  Reader& reader = t.reader;
  DriverHeader& header = t.image.header;
  if (header.passCount != 0) abortTranslation(reader, ": Duplicated PASS definition");
  reader.readToken();
  readParameters(reader, t.passLineLetters, {}, [&](Parameter p) {
    (p.letter == 'N' ? header.passCount : header.qualityLevels) = lowByte(p.value);
  });
  requireParameters(reader, t.passLineLetters);
  reader.readToken();
  if (header.passCount == 0) abortTranslation(reader, ": NRPASS=0");
  allocateTable(reader, t.image.passTable, header.passCount, ": No memry for pass");
  for (int i = 1; i <= header.passCount; ++i) {
    if (!isLabel(reader.token(), 'P', i)) abortTranslation(reader, ": No pass %d", {i});
    readPassLine(reader, header, t.image.passTable[static_cast<std::size_t>(i - 1)]);
  }
}

}  // namespace prn
