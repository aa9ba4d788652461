// Character codes and printer control sequences.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/decimal.h"
#include "base/limits.h"
#include "base/mnemonics.h"
#include "front/lexical.h"
#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

// charCodeOf's answer for a token that is no code: outside the 16-bit codes.
inline constexpr int kNoCode = 0x10000;

// The code of a token as parseCharCode reads it: one character is its own code, a digit-led
// token its decimal value, anything else a mnemonic, a two-character one looked up with a
// blank after it. kNoCode when the token is no code.
constexpr int charCodeOf(std::string_view token) {
  if (token.empty()) return kNoCode;
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (startsWithDigit(token)) return parseDigits(token);
  const char name[3] = {token[0], token[1], token.size() == 2 ? ' ' : token[2]};
  const int code = lookUpMnemonic({name, 3});
  return code < 0 ? kNoCode : code;
}

// A word of two or more characters that begins with "%" stands for these three bytes: 255,
// then the digit's value and the character for a word of three, or 255 and the character
// after the "%" for any other.
constexpr bool isParameterGroup(std::string_view word) {
  return word.size() >= 2 && word[0] == '%';
}
constexpr std::array<std::uint8_t, 3> parameterGroupOf(std::string_view word) {
  if (word.size() == 3)
    return {kParameterGroup, static_cast<std::uint8_t>(static_cast<unsigned char>(word[1]) - 48),
            static_cast<std::uint8_t>(word[2])};
  return {kParameterGroup, kParameterGroup, static_cast<std::uint8_t>(word[1])};
}

// How the sequence reader stores a word in place: its bytes, the first lowest, and above them
// how many bytes that is, 0 where it is not stored so (the end of the line, no code, or a
// number it cannot tell in place, which it reads as the current token instead).
inline constexpr std::uint32_t kStoredBit = std::uint32_t{1} << 24;  // a count of one
struct StoredWord {
  std::uint32_t bytes;
  std::size_t count;
};

namespace sequence_detail {

// A word's reading as the loop takes it: the bytes, and above them their count less one, 255
// where the word is not stored, which no room holds; so one compare with the room tells both
// whether and how much to store. StoredWord's count is that plus one, in 8 bits.
inline constexpr std::uint32_t kOneByte = 0;
inline constexpr std::uint32_t kThreeBytes = std::uint32_t{2} << 24;
inline constexpr std::uint32_t kNotStored = std::uint32_t{0xFF} << 24;
static_assert(kMaxSequence < 0xFF + 1, "a word not stored never fits");

constexpr std::uint32_t storedCode(int code) {
  return code < 0 || code > 255 ? kNotStored : static_cast<std::uint32_t>(code) | kOneByte;
}

// Parameter groups by their second character, as parameterGroupOf gives them: in the low half
// the bytes of a group of three characters but its first and third, in the high half those of
// any other, so that one load gives both readings side by side. The first character, "%", goes
// into the 255 that stands for it, and the third comes as it stands. A word of one character is
// read there too, by the separator or NUL that follows it: no byte but a count of one, under the
// character itself.
constexpr auto groupsOf() {
  std::array<std::uint64_t, 256> groups{};
  for (int c = 0; c < 256; ++c) {
    const char three[3] = {'%', static_cast<char>(c), '\0'};
    const std::array<std::uint8_t, 3> ofThree = parameterGroupOf({three, 3});
    const std::array<std::uint8_t, 3> other = parameterGroupOf({three, 2});
    const std::uint32_t ofOther =
        other[0] | std::uint32_t{other[1]} << 8 | std::uint32_t{other[2]} << 16 | kThreeBytes;
    const bool endsWord = isSeparator(static_cast<char>(c)) || c == '\0';
    const std::uint32_t low =
        endsWord ? kOneByte : ofThree[0] | std::uint32_t{ofThree[1]} << 8 | kThreeBytes;
    groups[static_cast<std::size_t>(c)] = low | std::uint64_t{ofOther} << 32;
  }
  return groups;
}
static_assert(kParameterGroup == 0xFF, "the group's first byte absorbs the \"%\" under it");

// The weights of up to three leading digits, by where the first character that is no digit
// stands (the count of zero bits below its mark, 8 a character): multiplied into the digits'
// values, one a byte, they sum in the top byte of the product, each weighted by its place,
// with no carry out of the bytes below. For a fourth place, no weight. A word that begins with no
// digit has no number: its weight reads the code of "=" from that character less "0", so that
// the token "=", which any character may follow, needs no reading of its own.
inline constexpr char kEquals = kOneCharacterTokens[0];
constexpr std::uint32_t equalsWeight() {
  const auto equals = static_cast<std::uint32_t>(kEquals);
  std::uint32_t weight = 0;
  while (((equals - '0') * weight & 0xFF) != equals) ++weight;
  return weight << 24;
}
constexpr auto digitWeightsOf() {
  std::array<std::uint32_t, 32> weights{};
  weights[7] = equalsWeight();
  for (std::size_t digits = 1; digits <= 3; ++digits) {
    std::uint32_t weight = 0, place = 1;
    for (std::size_t i = digits; i-- > 0; place *= 10) weight |= place << (8 * (3 - i));
    weights[8 * digits + 7] = weight;
  }
  return weights;
}
// Which reading a word takes by its first character and its shape: the bits of the lasts of the
// tokens from it on (TokenInPlace) at its first three characters, whose lowest tells a length of
// 1, 2 or 3 and none a longer word, so that the length is never counted.
enum WordKind : std::uint8_t {
  NameReading,
  NumberReading,
  GroupOfThreeReading,
  GroupOfOtherReading
};
inline constexpr std::uint64_t kShapeBits = 7;
constexpr std::size_t kindIndex(std::uint64_t lasts, std::uint32_t first) {
  return first * (kShapeBits + 1) + (lasts & kShapeBits);
}
// The shape of a word of `length` characters followed by no other token's last.
constexpr std::uint64_t shapeOfLength(std::size_t length) {
  return std::uint64_t{1} << (length - 1);
}
// A word of one character reads as the group of three by the separator after it; the tokens of
// one character may be followed by anything: "=" reads as the number of a word without digits,
// and the line's end as a name, of which none begins with it.
constexpr WordKind singleKindOf(char c) {
  return c == kEquals                  ? NumberReading
         : c == kOneCharacterTokens[1] ? NameReading
                                       : GroupOfThreeReading;
}
constexpr auto kindsOf() {
  std::array<std::uint8_t, 256 * (kShapeBits + 1)> kinds{};
  for (std::uint32_t c = 0; c < 256; ++c)
    for (std::uint64_t shape = 0; shape <= kShapeBits; ++shape) {
      const std::size_t length =
          shape == 0 ? 4 : static_cast<std::size_t>(std::countr_zero(shape)) + 1;
      const char sample[4] = {static_cast<char>(c), '0', '0', '0'};
      const std::string_view word(sample, length);
      const bool group = isParameterGroup(word);
      const WordKind kind = length == 1 ? singleKindOf(static_cast<char>(c))
                            : group     ? (length == 3 ? GroupOfThreeReading : GroupOfOtherReading)
                            : startsWithDigit(word) ? NumberReading
                                                    : NameReading;
      kinds[kindIndex(shape, c)] = kind;
    }
  return kinds;
}

// The names as stored words, by a perfect hash of a word's first three characters: one probe,
// and a compare that picks the word or none. A two-letter name is there once for each character
// that can end it, so that the third character read needs no mask. The keys and the words lie
// apart, so that the compare and the pick each read their own. The key is hashed moved up by a
// character, so that the fourth character read drops out of the product; and the product, one to
// one with the key (the multiplier is odd), is what the slot holds and the compare compares.
inline constexpr unsigned kNameSlotBits = 9;
struct NameSlots {
  std::array<std::uint32_t, std::size_t{1} << kNameSlotBits> products{};
  std::array<std::uint32_t, std::size_t{1} << kNameSlotBits> stored{};
};
constexpr std::uint32_t nameKey(std::string_view word, char after) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < 3; ++i)
    key |= static_cast<std::uint32_t>(static_cast<unsigned char>(i < word.size() ? word[i] : after))
           << (8 * i);
  return key;
}
inline constexpr char kWordEnds[] = {kBlank, kOneCharacterTokens[0], kOneCharacterTokens[1], '\0'};
// Calls each(word, after) for every name and character that can end it, as the slots hold them.
template <typename Each>
constexpr void forEachNameEnding(Each&& each) {
  for (int code = 0; code < kMnemonicCount; ++code)
    for (char after : kWordEnds) {
      const std::string_view word = mnemonicWord(code);
      if (word.size() == 3 && after != kWordEnds[0]) continue;
      each(word, after);
    }
}
inline constexpr std::uint32_t kNameMultiplier = [] {
  std::array<std::uint32_t, kMnemonicCount * std::size(kWordEnds)> keys{};
  std::size_t count = 0;
  forEachNameEnding(
      [&](std::string_view word, char after) { keys[count++] = nameKey(word, after) << 8; });
  return perfectMultiplier<kNameSlotBits>(std::span(keys).first(count));
}();
// The product of the first four characters of a word with the name multiplier.
constexpr std::uint32_t nameProduct(std::uint32_t low) {
  return low * (kNameMultiplier << 8);
}
// The slot the multiplier was chosen by: the hash's own, of the product made already.
constexpr std::size_t nameSlot(std::uint32_t product) {
  return hashSlot<kNameSlotBits>(product, 1);
}
constexpr NameSlots nameSlotsOf() {
  NameSlots slots;
  slots.stored.fill(kNotStored);
  forEachNameEnding([&](std::string_view word, char after) {
    const std::uint32_t product = nameProduct(nameKey(word, after));
    slots.products[nameSlot(product)] = product;
    slots.stored[nameSlot(product)] = storedCode(charCodeOf(word));
  });
  return slots;
}

// The tables in one object, so that the loop that reads them holds one address for all.
struct WordTables {
  decltype(groupsOf()) groups = groupsOf();
  decltype(digitWeightsOf()) digitWeights = digitWeightsOf();
  decltype(kindsOf()) kinds = kindsOf();
  decltype(nameSlotsOf()) names = nameSlotsOf();
};
inline constexpr WordTables kWordTables{};
static_assert(
    [] {
      bool lineEnd = false;
      forEachNameEnding(
          [&](std::string_view word, char) { lineEnd |= word[0] == kOneCharacterTokens[1]; });
      return !lineEnd;
    }(),
    "the line's end reads as a name that is none");

// A word that begins with four digits or more, by the first eight characters: the value of up
// to seven leading digits modulo 256, or not stored for eight.
inline std::uint32_t storedLongNumber(std::uint64_t head) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t nonDigits =
      ((head - kOnes * '0') | (head + kOnes * (0x7F - '9'))) & (kOnes * 0x80);
  if (nonDigits == 0) return kNotStored;
  const auto digitBits = static_cast<unsigned>(std::countr_zero(nonDigits)) & 56;
  // The leading digits moved to the top, zeros before them, summed in pairs, and the pairs
  // weighted by powers of 100 modulo 256: no sum of the product's lower lanes carries.
  std::uint64_t value = (head & (kOnes * 0x0F)) << (64 - digitBits);
  value = ((value * (10 << 8 | 1)) >> 8) & 0x00FF00FF00FF00FF;
  value = (value * (1 | std::uint64_t{100} << 16 | std::uint64_t{10000 % 256} << 32 |
                    std::uint64_t{1000000 % 256} << 48)) >>
          48;
  return (static_cast<std::uint32_t>(value) & 0xFF) | kOneByte;
}

}  // namespace sequence_detail

// The first four characters of a word, `low`, tested for digits: each less "0", and the top bit
// of each that is no digit. A character is a digit where neither c - '0' nor c + (0x7F - '9')
// reaches the top bit; a borrow or carry runs only out of a character that is none.
struct DigitTest {
  std::uint32_t digits;
  std::uint32_t nonDigits;
};
constexpr DigitTest digitTestOf(std::uint32_t low) {
  const std::uint32_t digits = low - 0x30303030u;
  return {digits, (digits | (low + 0x46464646u)) & 0x80808080u};
}
// The value modulo 256 of the one to three digits before the first character that is no digit,
// whose top bit is `mark` (the lowest of nonDigits, above bit 7): each weighted by its place,
// they sum in the product's top byte, and the characters from that one on, borrows and all, are
// weighted only into the bytes above it.
[[gnu::always_inline]] inline std::uint32_t weightedDigits(std::uint32_t digits,
                                                           std::uint64_t mark) {
  return (digits * sequence_detail::kWordTables.digitWeights[mark]) >> 24;
}

// The reading (sequence_detail::kOneByte) of the word at `word` of the shape `lasts`
// (TokenInPlace), ended by a separator or a NUL, with 8 characters readable from it, as charCodeOf
// and parameterGroupOf read it; a number only where it is sure to lie in 0 to 255 when `watched`.
// Worked out without a branch on the kind of word, which in a sequence is as good as random: every
// reading is made from the same 8 characters and the word's own is picked from them.
[[gnu::always_inline]] inline std::uint32_t wordReading(const char* word, std::uint64_t lasts,
                                                        bool watched) {
  using namespace sequence_detail;
  std::uint64_t head;
  std::memcpy(&head, word, sizeof head);
  const auto low = static_cast<std::uint32_t>(head);
  const std::uint32_t first = low & 0xFF;
  std::uint32_t readings[4];
  const WordTables& tables = kWordTables;
  const std::uint32_t product = nameProduct(low);
  const std::size_t slot = nameSlot(product);
  // Both read before the compare, which so picks between two values without a branch: one
  // would be mispredicted on every other word.
  const std::uint32_t name = tables.names.stored[slot];
  readings[NameReading] = tables.names.products[slot] == product ? name : kNotStored;
  const auto [digits, nonDigits] = digitTestOf(low);
  if (nonDigits != 0) [[likely]] {
    const std::uint64_t mark = lowestBitIndex(nonDigits);
    const std::uint32_t value = weightedDigits(digits, mark);
    // Watched, a number must lie in 0 to 255 to be stored without a word to the observer.
    const bool stored = !watched || mark < 24 || first < '2';
    readings[NumberReading] = stored ? value | kOneByte : kNotStored;
  } else {
    readings[NumberReading] = watched ? kNotStored : storedLongNumber(head);
  }
  const std::uint32_t second = (low >> 8) & 0xFF;
  const std::uint64_t groups = tables.groups[second] | (low & 0xFF00FF);
  static_assert(GroupOfOtherReading == GroupOfThreeReading + 1);
  std::memcpy(&readings[GroupOfThreeReading], &groups, sizeof groups);
  return readings[tables.kinds[kindIndex(lasts, first)]];
}

// The word read as wordReading reads it, as StoredWord gives it.
[[gnu::always_inline]] inline StoredWord storedWordShaped(const char* word, std::uint64_t lasts,
                                                          bool watched) {
  const std::uint32_t bytes = wordReading(word, lasts, watched) + kStoredBit;
  return {bytes, bytes >> 24};
}

// The word of `length` (1 to 63) characters at `word`, read as storedWordShaped reads it.
[[gnu::always_inline]] inline StoredWord storedWordAt(const char* word, std::size_t length,
                                                      bool watched) {
  return storedWordShaped(word, sequence_detail::shapeOfLength(length), watched);
}

// The current token as a character code (charCodeOf); a two-character token that is no
// number keeps the blank it was looked up with. -1 when the token is no code and
// `reportErrors` is false.
std::int16_t parseCharCode(Reader& reader, bool reportErrors);

// Where readSequenceIn puts a sequence's bytes: a word's bytes are stored four at a time,
// before the test of its count, so there is room for four past the last.
using SequenceRoom = std::array<std::uint8_t, kMaxSequence + 4>;

// The rest of the current line as a sequence, its bytes in `room`; absent when no token stands
// before the line's end. Leaves the first token of the next line current.
SequenceView readSequenceIn(Reader& reader, SequenceRoom& room);
// The same, held by a slot of its own.
SequenceSlot readSequence(Reader& reader);

}  // namespace prn
