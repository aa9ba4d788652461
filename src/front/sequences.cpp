#include "front/sequences.h"

#include <array>
#include <cstring>

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// The count is kept apart from the bytes, so that the compiler can hold it in a register
// while the bytes are stored; a word's bytes are stored four at a time.
using SequenceBuffer = std::array<std::uint8_t, kMaxSequence + 3>;

[[gnu::always_inline]] inline void appendParameterGroup(SequenceBuffer& bytes, std::size_t& count,
                                                        std::string_view word) {
  const std::array<std::uint8_t, 3> group = parameterGroupOf(word);
  bytes[count] = group[0];
  bytes[count + 1] = group[1];
  bytes[count + 2] = group[2];
  count += 3;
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
  std::size_t count = 0;
  // The words that are bytes and fit are taken in place; the reader stops at any other token,
  // which is dealt with below as the current token. With nobody to hear of a number stored
  // modulo 256, any number of up to seven digits is taken in place.
  const auto take = [&bytes, &count](std::string_view word) {
    const StoredWord stored = storedWordAt(word.data(), word.size(), Watched);
    if (stored.count == 0 || count + stored.count > kMaxSequence) return false;
    std::memcpy(bytes.data() + count, &stored.bytes, sizeof stored.bytes);
    count += stored.count;
    return true;
  };
  for (;;) {
    reader.readTokensWhile(take);
    if (reader.atLineOrInputEnd()) break;
    const std::string_view token = reader.token();
    const bool group = isParameterGroup(token);
    if (count + (group ? 3 : 1) > kMaxSequence)
      // Spelt so on purpose: users' scripts match this text.
      abortTranslation(reader, {Fault::Limit, ": Too long ascii sequence in '%s'"}, {token});
    if (group) {
      appendParameterGroup(bytes, count, token);
      continue;
    }
    const std::int16_t code = parseCharCode(reader, true);
    // Only a number can lie outside 0 to 255; the byte keeps its low eight bits.
    if (code < 0 || code > 255) observeNumberStored(reader, code & 0xFF, 8);
    bytes[count++] = static_cast<std::uint8_t>(code & 0xFF);
  }
  reader.readToken();
  if (count == 0) return std::nullopt;
  return ByteSequence(reinterpret_cast<const char*>(bytes.data()), count);
}

}  // namespace

SequenceSlot readSequence(Reader& reader) {
  return reader.observer ? readSequenceWatched<true>(reader) : readSequenceWatched<false>(reader);
}

}  // namespace prn
