#include "front/sequences.h"

#include <array>
#include <cstring>

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// A sequence is read into room for the four bytes of a word's table entry after its last
// byte. The count is kept apart from the bytes, so that the compiler can hold it in a
// register while the bytes are stored.
using SequenceBuffer = std::array<std::uint8_t, kMaxSequence + 4>;

void appendParameterGroup(SequenceBuffer& bytes, std::size_t& count, std::string_view word) {
  for (std::uint8_t byte : parameterGroupOf(word)) bytes[count++] = byte;
}

// The words of up to three characters that the line scan reads in place get their bytes
// from two tables that the compiler makes from charCodeOf and parameterGroupOf, the rules of
// the one-token path. The pairs table holds an entry for each first two characters; a word
// of one character is followed by the separator that ended it (a blank, an "=" or a line
// feed), so its entry is there too, under that separator. A pair's row of the thirds table
// holds the entries of the words of three by their third character. An entry is the bytes,
// lowest first, in bits 0 to 23 and their count (1 or 3) in bits 24 and 25; a count of 0
// leaves the word to the one-token path: no code, a number outside 0 to 255 (the observer
// hears of those), or a word no entry was made for.
constexpr std::uint32_t kCountShift = 24;
constexpr std::uint32_t kRowShift = 26;  // in a pair's entry: its row of the thirds

constexpr std::uint32_t entryOf(std::string_view word) {
  if (isParameterGroup(word)) {
    const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
    return group[0] | static_cast<std::uint32_t>(group[1]) << 8 |
           static_cast<std::uint32_t>(group[2]) << 16 | 3u << kCountShift;
  }
  const int code = charCodeOf(word);
  if (code < 0 || code > 255) return 0;  // kNoCode too
  return static_cast<std::uint32_t>(code) | 1u << kCountShift;
}

using EntryRow = std::array<std::uint32_t, 256>;

// Only printable ASCII characters after the first get entries; any other word takes the
// one-token path, which is as exact, only slower. That keeps the work of making the tables
// within what a compiler does for a constant.
constexpr std::size_t kFirstPrintable = 0x21, kLastPrintable = 0x7E;

constexpr std::size_t index(char c) {
  return static_cast<unsigned char>(c);
}

// The first two characters of the words of three that get a row of entries: numbers up to
// 259 (more are out of range), a "%" and a digit, and the names of three characters. Each
// kind's rows are one constant of their own, made in an evaluation of their own.
struct Prefix {
  char first = 0, second = 0;
};

constexpr auto kNumberPrefixes = [] {
  std::array<Prefix, 26> prefixes{};
  for (std::size_t i = 0; i < prefixes.size(); ++i)
    prefixes[i] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
  return prefixes;
}();

constexpr auto kGroupPrefixes = [] {
  std::array<Prefix, 10> prefixes{};
  for (std::size_t i = 0; i < prefixes.size(); ++i) prefixes[i] = {'%', static_cast<char>('0' + i)};
  return prefixes;
}();

// Calls each(first, second) once for each pair that begins a name of three characters.
template <typename Each>
constexpr void forEachNamePrefix(Each&& each) {
  for (int code = 0; code < kMnemonicCount; ++code) {
    const std::string_view name = mnemonicName(code);
    bool seen = name[2] == ' ';
    for (int earlier = 0; earlier < code && !seen; ++earlier) {
      const std::string_view other = mnemonicName(earlier);
      seen = other[2] != ' ' && other[0] == name[0] && other[1] == name[1];
    }
    if (!seen) each(name[0], name[1]);  // DC1 to DC4 share one
  }
}

constexpr std::size_t kNamePrefixCount = [] {
  std::size_t count = 0;
  forEachNamePrefix([&](char, char) { ++count; });
  return count;
}();

constexpr auto kNamePrefixes = [] {
  std::array<Prefix, kNamePrefixCount> prefixes{};
  std::size_t count = 0;
  forEachNamePrefix([&](char first, char second) { prefixes[count++] = {first, second}; });
  return prefixes;
}();

template <std::size_t N>
constexpr std::array<EntryRow, N> thirdRows(const std::array<Prefix, N>& prefixes) {
  std::array<EntryRow, N> rows{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t third = kFirstPrintable; third <= kLastPrintable; ++third) {
      const char word[3] = {prefixes[i].first, prefixes[i].second, static_cast<char>(third)};
      rows[i][third] = entryOf({word, 3});
    }
  return rows;
}

constexpr auto kNumberThirds = thirdRows(kNumberPrefixes);
constexpr auto kGroupThirds = thirdRows(kGroupPrefixes);
constexpr auto kNameThirds = thirdRows(kNamePrefixes);

constexpr std::size_t kMaxLeadRows = 32;
constexpr std::size_t kMaxThirdRows = 64;  // the row's six bits in a pair's entry

// The first characters whose words of two can have entries: the digits, "%", and the first
// letters of the names. Any other first character shares row 0, which has none.
template <typename Each>
constexpr void forEachLead(Each&& each) {
  for (char digit = '0'; digit <= '9'; ++digit) each(digit);
  each('%');
  for (int code = 0; code < kMnemonicCount; ++code) each(mnemonicName(code)[0]);
}

// The entries of the words of two, by first character (its row) and second.
struct LeadRows {
  std::array<std::uint8_t, 256> rowOf{};
  std::array<EntryRow, kMaxLeadRows> rows{};
};

constexpr LeadRows kLeadRows = [] {
  LeadRows lead;
  std::size_t count = 1;
  forEachLead([&](char first) {
    if (lead.rowOf[index(first)] != 0) return;  // a letter that begins several names
    if (count == kMaxLeadRows) throw "the pairs need more rows";  // stops the build
    lead.rowOf[index(first)] = static_cast<std::uint8_t>(count);
    EntryRow& row = lead.rows[count++];
    for (std::size_t second = kFirstPrintable; second <= kLastPrintable; ++second) {
      const char word[2] = {first, static_cast<char>(second)};
      row[second] = entryOf({word, 2});
    }
  });
  return lead;
}();

struct ScanTables {
  std::array<std::uint32_t, 256 * 256> pairs{};  // by first | second << 8
  std::array<EntryRow, kMaxThirdRows> thirds{};  // row 0: no word of three has an entry
};

constexpr std::size_t pairIndex(char first, char second) {
  return index(first) | index(second) << 8;
}

constexpr ScanTables makeScanTables() {
  ScanTables tables;
  for (std::size_t first = 0; first < 256; ++first) {
    const EntryRow& row = kLeadRows.rows[kLeadRows.rowOf[first]];
    for (std::size_t second = kFirstPrintable; second <= kLastPrintable; ++second)
      tables.pairs[first | second << 8] = row[second];
    // A word of one character is its own code.
    for (char separator : {' ', '=', '\n'})
      tables.pairs[first | index(separator) << 8] =
          static_cast<std::uint32_t>(first) | 1u << kCountShift;
  }
  std::size_t thirdRows = 1;
  auto addThirds = [&](const auto& prefixes, const auto& rows) {
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
      if (thirdRows == kMaxThirdRows) throw "the thirds need more rows";
      tables.thirds[thirdRows] = rows[i];
      tables.pairs[pairIndex(prefixes[i].first, prefixes[i].second)] |=
          static_cast<std::uint32_t>(thirdRows++) << kRowShift;
    }
  };
  addThirds(kNumberPrefixes, kNumberThirds);
  addThirds(kGroupPrefixes, kGroupThirds);
  addThirds(kNamePrefixes, kNameThirds);
  return tables;
}

constexpr ScanTables kScanTables = makeScanTables();

// The bytes of a word the line scan hands over, appended to `bytes` with no branch on the
// kind of word, which is as good as random in a sequence. False, with nothing appended, for
// a word the one-token path must read: one of more than three characters, one without an
// entry, and one that would overfill the sequence.
[[gnu::always_inline]] inline bool appendScannedWord(std::uint8_t* bytes, std::size_t& count,
                                                     const char* word, std::size_t length) {
  std::uint32_t w;  // the first four bytes, the first character lowest
  std::memcpy(&w, word, sizeof w);
  const std::uint32_t pair = kScanTables.pairs[w & 0xFFFF];
  const std::uint32_t third = kScanTables.thirds[pair >> kRowShift][(w >> 16) & 0xFF];
  // A word of one or two characters has its entry in the pairs, one of three in the thirds;
  // one of more has none. Picked by a shift and a mask, which the compiler makes no branch of.
  const std::uint64_t both = pair | std::uint64_t{third} << 32;
  const std::uint32_t entry = static_cast<std::uint32_t>(both >> (32 * (length == 3))) &
                              (0u - static_cast<std::uint32_t>(length <= 3));
  const std::size_t size = (entry >> kCountShift) & 3;
  if (size == 0 || count + size > kMaxSequence) return false;
  std::memcpy(bytes + count, &entry, sizeof entry);
  count += size;
  return true;
}

}  // namespace

std::int16_t parseCharCode(Reader& reader, bool reportErrors) {
  const std::string_view token = reader.token();
  const int code = charCodeOf(token);
  if (token.size() == 2 && !startsWithDigit(token)) reader.appendToToken(' ');
  if (code != kNoCode) return static_cast<std::int16_t>(code);
  if (reportErrors && !token.empty())
    // Spelt so on purpose: users' scripts match this text.
    abortTranslation(reader, {Fault::BadMnemonic, ": Bad ASCII code mnemonics '%s'"},
                     {reader.token()});
  return -1;
}

SequenceSlot readSequence(Reader& reader) {
  SequenceBuffer bytes;
  std::size_t count = 0;
  // The words the line scan takes in place; each token it leaves is read on its own below.
  for (;;) {
    reader.scanWords([&bytes, &count](const char* word, std::size_t length) {
      return appendScannedWord(bytes.data(), count, word, length);
    });
    reader.readToken();
    if (reader.atLineOrInputEnd()) break;
    const std::string_view token = reader.token();
    const bool group = isParameterGroup(token);
    if (count + (group ? 3 : 1) > kMaxSequence)
      // Spelt so on purpose: users' scripts match this text.
      abortTranslation(reader, {Fault::Limit, ": Too long ascii sequence in '%s'"}, {token});
    if (group) {
      appendParameterGroup(bytes, count, token);
    } else {
      const std::int16_t code = parseCharCode(reader, true);
      // Only a number can lie outside 0 to 255; the byte keeps its low eight bits.
      if (code < 0 || code > 255) [[unlikely]]
        observeNumberStored(reader, code & 0xFF, 8);
      bytes[count++] = static_cast<std::uint8_t>(code & 0xFF);
    }
  }
  reader.readToken();
  if (count == 0) return std::nullopt;
  return ByteSequence(reinterpret_cast<const char*>(bytes.data()), count);
}

}  // namespace prn
