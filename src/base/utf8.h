// UTF-8 as it is well formed (no overlong forms, no surrogates, nothing past U+10FFFF): one
// character decoded or encoded, and where a byte string holds a multi-byte character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prn {

struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // bytes, 1 to 4
};

// The character that `bytes` begins with, when they begin with a well-formed sequence.
std::optional<Utf8Character> decodeUtf8(std::string_view bytes);

// Appends `codePoint` (a Unicode scalar value) in UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

struct ByteSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The first well-formed sequence of two to four bytes in `bytes`: a text written in code
// page 866 and saved by an editor as UTF-8 holds one, since every Cyrillic letter becomes two
// bytes. Stray bytes from 0x80 up that form no such sequence are passed over.
std::optional<ByteSpan> findUtf8MultiByte(std::string_view bytes);

// Whether all of `bytes` is well-formed UTF-8. Code page 866 text can hold a well-formed
// sequence too (a small letter from р up and two from а to п make a three-byte one, as in
// "ром"), but seldom holds nothing else: the two together tell UTF-8 text from it.
bool isWellFormedUtf8(std::string_view bytes);

}  // namespace prn
