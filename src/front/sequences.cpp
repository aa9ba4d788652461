#include "front/sequences.h"

#include <array>

#include "front/decimal.h"
#include "front/observer.h"

namespace prn {
namespace {

constexpr std::size_t kMaxSequence = 255;

// The mnemonics as three-byte keys, in table order.
constexpr std::uint32_t mnemonicKey(std::string_view name) {
  return static_cast<unsigned char>(name[0]) | static_cast<unsigned char>(name[1]) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

// A small open-addressing table from key to code: sequences are mostly mnemonics and
// single characters, so the lookup is on the translator's hot path.
constexpr std::size_t kHashSlots = 128;
constexpr std::size_t hashSlot(std::uint32_t key) {
  return (key * 2654435761u) >> 25;
}

struct MnemonicSlot {
  std::uint32_t key = 0;  // 0: empty (no mnemonic has a zero key)
  std::int8_t code = -1;
};

constexpr auto kMnemonicHash = [] {
  std::array<MnemonicSlot, kHashSlots> slots{};
  for (int code = 0; code < kMnemonicCount; ++code) {
    std::uint32_t key = mnemonicKey(mnemonicTable.substr(static_cast<std::size_t>(code) * 3, 3));
    std::size_t slot = hashSlot(key);
    while (slots[slot].key != 0) slot = (slot + 1) % kHashSlots;
    slots[slot] = {key, static_cast<std::int8_t>(code)};
  }
  return slots;
}();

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

// Only the first three characters take part: ESCAPE is ESC, NULL is NUL.
inline int findMnemonic(std::string_view name) {
  if (name.size() < 3) return -1;
  const std::uint32_t key = mnemonicKey(name);
  for (std::size_t slot = hashSlot(key); kMnemonicHash[slot].key != 0;
       slot = (slot + 1) % kHashSlots)
    if (kMnemonicHash[slot].key == key) return kMnemonicHash[slot].code;
  return -1;
}

}  // namespace

int lookUpMnemonic(std::string_view name) {
  return findMnemonic(name);
}

std::int16_t parseCharCode(Reader& reader, bool reportErrors) {
  std::string_view token = reader.token();
  if (token.empty()) return -1;
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (startsWithDigit(token)) return parseDigits(token);
  if (token.size() == 2) reader.appendToToken(' ');
  int code = findMnemonic(reader.token());
  if (code >= 0) return static_cast<std::int16_t>(code);
  if (reportErrors) abortTranslation(reader, ": Bad ASCII code mnemonics '%s'", {reader.token()});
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
      abortTranslation(reader, ": Too long ascii sequence in '%s'", {token});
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
