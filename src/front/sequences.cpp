#include "front/sequences.h"

#include "front/decimal.h"

namespace prn {
namespace {

constexpr std::size_t kMaxSequence = 255;

int lookUpMnemonic(std::string_view name) {
  for (int code = 0; code < kMnemonicCount; ++code)
    if (name.substr(0, 3) == mnemonicTable.substr(static_cast<std::size_t>(code) * 3, 3))
      return code;
  return -1;
}

// A "%" word: 255, then the digit's value and the character, or 255 and the character after "%".
void appendParameterGroup(ByteSequence& bytes, std::string_view word) {
  bytes += static_cast<char>(kParameterGroup);
  if (word.size() == 3) {
    bytes += static_cast<char>(static_cast<unsigned char>(word[1]) - 48);
    bytes += word[2];
  } else {
    bytes += static_cast<char>(kParameterGroup);
    bytes += word[1];
  }
}

}  // namespace

std::int16_t parseCharCode(Reader& reader, bool reportErrors) {
  std::string_view token = reader.token();
  if (token.empty()) return -1;
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (startsWithDigit(token)) return parseDecimal(token);
  if (token.size() == 2) reader.appendToToken(' ');
  int code = lookUpMnemonic(reader.token());
  if (code >= 0) return static_cast<std::int16_t>(code);
  if (reportErrors) abortTranslation(reader, ": Bad ASCII code mnemonics '%s'", {reader.token()});
  return -1;
}

SequenceSlot readSequence(Reader& reader) {
  ByteSequence bytes;
  reader.readToken();
  while (!reader.atLineOrInputEnd()) {
    std::string_view token = reader.token();
    bool group = token.size() >= 2 && token[0] == '%';
    if (bytes.size() + (group ? 3 : 1) > kMaxSequence)
      abortTranslation(reader, ": Too long ascii sequence in '%s'", {token});
    if (group)
      appendParameterGroup(bytes, token);
    else
      bytes += static_cast<char>(parseCharCode(reader, true) & 0xFF);
    reader.readToken();
  }
  reader.readToken();
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace prn
