// The names of the control codes 0 to 32, as sequences are written and listed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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

// A name as it is written: a two-letter name without the blank that pads it to three. Also
// takes a two-letter word of a description, which the sequence reader pads for its lookup.
constexpr std::string_view withoutPadding(std::string_view name) {
  return name.size() == 3 && name[2] == ' ' ? name.substr(0, 2) : name;
}

// The name of `code` (0 to 32) as a description writes it: "BS", "ESC".
constexpr std::string_view mnemonicWord(int code) {
  return withoutPadding(mnemonicName(code));
}

namespace mnemonic_detail {

// The first three characters of a name as one key.
constexpr std::uint32_t key(unsigned char a, unsigned char b, unsigned char c) {
  return a | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16;
}
constexpr std::uint32_t key(std::string_view name) {
  return key(static_cast<unsigned char>(name[0]), static_cast<unsigned char>(name[1]),
             static_cast<unsigned char>(name[2]));
}

// A perfect hash from key to code: sequences are mostly names and single characters, so the
// lookup is on the translator's hot path, and one probe with no branch to follow is all it
// takes.
inline constexpr unsigned kHashBits = 8;

}  // namespace mnemonic_detail

// The slot of `key` in a table of 2^Bits by a multiplicative hash.
template <unsigned Bits>
constexpr std::size_t hashSlot(std::uint32_t key, std::uint32_t multiplier) {
  return static_cast<std::uint32_t>(key * multiplier) >> (32 - Bits);
}

// The first multiplier from Knuth's under which no two of `keys` share a slot of 2^Bits: a
// perfect hash, made by the compiler, for tables of names on the translator's hot path.
template <unsigned Bits>
constexpr std::uint32_t perfectMultiplier(std::span<const std::uint32_t> keys) {
  for (std::uint32_t multiplier = 2654435761u;; multiplier += 2) {
    std::array<bool, std::size_t{1} << Bits> used{};
    bool clash = false;
    for (std::uint32_t key : keys) {
      const std::size_t slot = hashSlot<Bits>(key, multiplier);
      clash |= used[slot];
      used[slot] = true;
    }
    if (!clash) return multiplier;
  }
}

namespace mnemonic_detail {

inline constexpr std::uint32_t kMultiplier = perfectMultiplier<kHashBits>([] {
  std::array<std::uint32_t, kMnemonicCount> keys{};
  for (int code = 0; code < kMnemonicCount; ++code)
    keys[static_cast<std::size_t>(code)] = key(mnemonicName(code));
  return keys;
}());

// Each slot: the key of its name in the low 24 bits and the code plus 1 in the high 8, so an
// empty slot (0) gives -1 for the only key it matches, 0.
inline constexpr auto kSlots = [] {
  std::array<std::uint32_t, std::size_t{1} << kHashBits> slots{};
  for (int code = 0; code < kMnemonicCount; ++code) {
    const std::uint32_t k = key(mnemonicName(code));
    slots[hashSlot<kHashBits>(k, kMultiplier)] = k | static_cast<std::uint32_t>(code + 1) << 24;
  }
  return slots;
}();

}  // namespace mnemonic_detail

// The code of the name whose first three characters give `key` (mnemonic_detail::key), or -1.
constexpr int mnemonicOfKey(std::uint32_t key) {
  using namespace mnemonic_detail;
  const std::uint32_t slot = kSlots[hashSlot<kHashBits>(key, kMultiplier)];
  // Worked out without a branch: the code plus 1 where the key matches, 0 where it does not.
  const std::uint32_t match = 0u - static_cast<std::uint32_t>((slot & 0xFFFFFF) == key);
  return static_cast<int>((slot >> 24) & match) - 1;
}

// The code of the name that the first three characters of `name` spell (ESCAPE is ESC), or
// -1; names are upper case and compared exactly.
constexpr int lookUpMnemonic(std::string_view name) {
  if (name.size() < 3) return -1;
  return mnemonicOfKey(mnemonic_detail::key(name));
}

}  // namespace prn
