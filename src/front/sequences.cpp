#include "front/sequences.h"

#include <array>
#include <cstring>

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// The three bytes of a parameter group at `out`.
void putParameterGroup(std::uint8_t* out, std::string_view word) {
  const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
  std::memcpy(out, group.data(), group.size());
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

namespace {

// Made twice, so that the loop that reads most words knows whether an observer listens.
template <bool Watched>
SequenceView readSequenceWatched(Reader& reader, SequenceRoom& bytes) {
  // Where the next byte goes, counted back from the end of the room, so that a word fits where
  // its count less one added leaves the place before the end: one add and its sign, as a word
  // that is no byte counts more than any room (sequence_detail::kNotStored).
  std::uint8_t* const end = bytes.data() + kMaxSequence;
  auto at = -static_cast<std::ptrdiff_t>(kMaxSequence);
  // The words that are bytes and fit are taken in place; the reader stops at any other token,
  // which is dealt with below as the current token. With nobody to hear of a number stored
  // modulo 256, any number of up to seven digits is taken in place.
  const auto take = [end, &at](const TokenInPlace& word) {
    const std::uint32_t reading = wordReading(word.first, word.lasts, Watched);
    std::memcpy(end + at, &reading, sizeof reading);
    const std::ptrdiff_t lessOne = reading >> 24;
    at += lessOne;
    if (at >= 0) [[unlikely]] {
      at -= lessOne;
      return false;
    }
    ++at;
    return true;
  };
  for (;;) {
    reader.readTokensWhile(take);
    if (reader.atLineOrInputEnd()) break;
    const std::string_view token = reader.token();
    const bool group = isParameterGroup(token);
    const std::ptrdiff_t size = group ? 3 : 1;
    if (at + size > 0)
      // Spelt so on purpose: users' scripts match this text.
      abortTranslation(reader, {Fault::Limit, ": Too long ascii sequence in '%s'"}, {token});
    std::uint8_t* const out = end + at;
    at += size;
    if (group) {
      putParameterGroup(out, token);
      continue;
    }
    const std::int16_t code = parseCharCode(reader, true);
    // Only a number can lie outside 0 to 255; the byte keeps its low eight bits.
    if (code < 0 || code > 255) observeNumberStored(reader, code & 0xFF, 8);
    *out = static_cast<std::uint8_t>(code & 0xFF);
  }
  reader.readToken();
  const auto count = static_cast<std::size_t>(end + at - bytes.data());
  if (count == 0) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), count);
}

}  // namespace

SequenceView readSequenceIn(Reader& reader, SequenceRoom& room) {
  return reader.observer ? readSequenceWatched<true>(reader, room)
                         : readSequenceWatched<false>(reader, room);
}

SequenceSlot readSequence(Reader& reader) {
  SequenceRoom room;
  const SequenceView sequence = readSequenceIn(reader, room);
  if (!sequence) return std::nullopt;
  return ByteSequence(*sequence);
}

}  // namespace prn
