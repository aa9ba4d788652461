// The names of the control codes 0 to 32, as sequences are written and listed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace prn {

// Three characters a name, two-letter names padded with a blank; a name's code is its place.
inline constexpr std::string_view mnemonicTable =
    "NULSOHSTXETXEOTENQACKBELBS HT LF VT FF CR SO SI DLEDC1DC2DC3DC4NAKSYNETBCANEM SUBESCFS GS RS "
    "US SP ";
inline constexpr int kMnemonicCount = 33;

// The three characters of the name of `code` (0 to 32), padding included.
constexpr std::string_view mnemonicName(int code) {
  return mnemonicTable.substr(static_cast<std::size_t>(code) * 3, 3);
}

namespace mnemonic_detail {

// The first three characters of a name as one key.
constexpr std::uint32_t key(std::string_view name) {
  return static_cast<unsigned char>(name[0]) | static_cast<unsigned char>(name[1]) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

// A small open-addressing table from key to code: sequences are mostly names and single
// characters, so the lookup is on the translator's hot path and stays inline.
inline constexpr std::size_t kHashSlots = 128;
constexpr std::size_t hashSlot(std::uint32_t key) {
  return (key * 2654435761u) >> 25;
}

struct Slot {
  std::uint32_t key = 0;  // 0: empty (no name has a zero key)
  std::int8_t code = -1;
};

inline constexpr auto kHash = [] {
  std::array<Slot, kHashSlots> slots{};
  for (int code = 0; code < kMnemonicCount; ++code) {
    std::uint32_t k = key(mnemonicName(code));
    std::size_t slot = hashSlot(k);
    while (slots[slot].key != 0) slot = (slot + 1) % kHashSlots;
    slots[slot] = {k, static_cast<std::int8_t>(code)};
  }
  return slots;
}();

}  // namespace mnemonic_detail

// The code of the name that the first three characters of `name` spell (ESCAPE is ESC), or
// -1; names are upper case and compared exactly.
inline int lookUpMnemonic(std::string_view name) {
  using namespace mnemonic_detail;
  if (name.size() < 3) return -1;
  const std::uint32_t k = key(name);
  for (std::size_t slot = hashSlot(k); kHash[slot].key != 0; slot = (slot + 1) % kHashSlots)
    if (kHash[slot].key == k) return kHash[slot].code;
  return -1;
}

}  // namespace prn
