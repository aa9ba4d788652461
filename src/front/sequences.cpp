#include "front/sequences.h"

#include <array>

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// The count is kept apart from the bytes, so that the compiler can hold it in a register
// while the bytes are stored.
using SequenceBuffer = std::array<std::uint8_t, kMaxSequence>;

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

SequenceSlot readSequence(Reader& reader) {
  SequenceBuffer bytes;
  std::size_t count = 0;
  // The words that are a byte or a parameter group and fit are taken in place; the reader
  // stops at any other token, which is dealt with below as the current token.
  const auto take = [&bytes, &count](std::string_view word) {
    if (word.size() == 1) {  // its own code, but the end of the line is no byte
      if (word[0] == '\n' || count == kMaxSequence) return false;
      bytes[count++] = static_cast<std::uint8_t>(word[0]);
      return true;
    }
    if (isParameterGroup(word)) {
      if (count + 3 > kMaxSequence) return false;
      appendParameterGroup(bytes, count, word);
      return true;
    }
    const int code = charCodeOf(word);
    if (code < 0 || code > 255 || count == kMaxSequence) return false;  // kNoCode too
    bytes[count++] = static_cast<std::uint8_t>(code);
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

}  // namespace prn
