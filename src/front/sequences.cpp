#include "front/sequences.h"

#include <array>
#include <cstring>

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// A word's bytes are stored four at a time, so the buffer has room for three past the last.
using SequenceBuffer = std::array<std::uint8_t, kMaxSequence + 3>;

[[gnu::always_inline]] inline std::uint8_t* appendParameterGroup(std::uint8_t* out,
                                                                 std::string_view word) {
  const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
  std::memcpy(out, group.data(), group.size());
  return out + group.size();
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
SequenceSlot readSequenceWatched(Reader& reader) {
  SequenceBuffer bytes;
  // Where the next byte goes and how many more fit: one unsigned test of a word's count
  // against the room refuses both a word that is no byte (count 0) and one that would not fit.
  std::uint8_t* out = bytes.data();
  std::size_t room = kMaxSequence;
  // The words that are bytes and fit are taken in place; the reader stops at any other token,
  // which is dealt with below as the current token. With nobody to hear of a number stored
  // modulo 256, any number of up to seven digits is taken in place.
  const auto take = [&out, &room](const TokenInPlace& word) {
    const StoredWord stored = storedWordShaped(word.first, word.lasts, Watched);
    if (stored.count - 1 >= room) [[unlikely]]
      return false;
    std::memcpy(out, &stored.bytes, sizeof stored.bytes);
    out += stored.count;
    room -= stored.count;
    return true;
  };
  for (;;) {
    reader.readTokensWhile(take);
    if (reader.atLineOrInputEnd()) break;
    const std::string_view token = reader.token();
    const bool group = isParameterGroup(token);
    const std::size_t size = group ? 3 : 1;
    if (size > room)
      // Spelt so on purpose: users' scripts match this text.
      abortTranslation(reader, {Fault::Limit, ": Too long ascii sequence in '%s'"}, {token});
    room -= size;
    if (group) {
      out = appendParameterGroup(out, token);
      continue;
    }
    const std::int16_t code = parseCharCode(reader, true);
    // Only a number can lie outside 0 to 255; the byte keeps its low eight bits.
    if (code < 0 || code > 255) observeNumberStored(reader, code & 0xFF, 8);
    *out++ = static_cast<std::uint8_t>(code & 0xFF);
  }
  reader.readToken();
  const auto count = static_cast<std::size_t>(out - bytes.data());
  if (count == 0) return std::nullopt;
  return ByteSequence(reinterpret_cast<const char*>(bytes.data()), count);
}

}  // namespace

SequenceSlot readSequence(Reader& reader) {
  return reader.observer ? readSequenceWatched<true>(reader) : readSequenceWatched<false>(reader);
}

}  // namespace prn
