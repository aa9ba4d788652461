#include "front/sequences.h"

#include "base/decimal.h"
#include "base/limits.h"
#include "front/observer.h"

namespace prn {
namespace {

// A "%" word: 255, then the digit's value and the character, or 255 and the character after "%".
std::size_t appendParameterGroup(char* bytes, std::size_t count, std::string_view word) {
  bytes[count++] = static_cast<char>(kParameterGroup);
  if (word.size() == 3) {
    bytes[count++] = static_cast<char>(static_cast<unsigned char>(word[1]) - 48);
    bytes[count++] = word[2];
  } else {
    bytes[count++] = static_cast<char>(kParameterGroup);
    bytes[count++] = word[1];
  }
  return count;
}

}  // namespace

std::int16_t parseCharCode(Reader& reader, bool reportErrors) {
  std::string_view token = reader.token();
  if (token.empty()) return -1;
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (startsWithDigit(token)) return parseDigits(token);
  if (token.size() == 2) reader.appendToToken(' ');
  int code = lookUpMnemonic(reader.token());
  if (code >= 0) return static_cast<std::int16_t>(code);
  if (reportErrors)
    abortTranslation(reader, {Fault::BadMnemonic, ": Bad ASCII code mnemonics '%s'"},
                     {reader.token()});
  return -1;
}

SequenceSlot readSequence(Reader& reader) {
  char bytes[kMaxSequence];
  std::size_t count = 0;
  reader.readToken();
  while (!reader.atLineOrInputEnd()) {
    std::string_view token = reader.token();
    bool group = token.size() >= 2 && token[0] == '%';
    if (count + (group ? 3 : 1) > kMaxSequence)
      abortTranslation(reader, {Fault::Limit, ": Too long ascii sequence in '%s'"}, {token});
    if (group) {
      count = appendParameterGroup(bytes, count, token);
    } else {
      std::int16_t code = parseCharCode(reader, true);
      // Only a number can lie outside 0 to 255; the byte keeps its low eight bits.
      if (code < 0 || code > 255) [[unlikely]]
        observeNumberStored(reader, code & 0xFF, 8);
      bytes[count++] = static_cast<char>(code & 0xFF);
    }
    reader.readToken();
  }
  reader.readToken();
  if (count == 0) return std::nullopt;
  return ByteSequence(bytes, count);
}

}  // namespace prn
