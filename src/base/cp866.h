// Code page 866, the DOS Cyrillic code page that the drivers' names, comments and the banner
// are written in: ASCII below 0x80, and one table for the 128 bytes above.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prn {

// The Unicode character that `byte` stands for.
char32_t cp866Character(unsigned char byte);
// The byte of `character`, when code page 866 has one.
std::optional<unsigned char> cp866Byte(char32_t character);

// Code page 866 text as UTF-8, and as UTF-16 for the Windows console; bytes below 0x80 stay
// what they are.
std::string cp866ToUtf8(std::string_view bytes);
std::u16string cp866ToUtf16(std::string_view bytes);

// A place in UTF-8 text that has no code page 866 form.
struct Unconvertible {
  std::size_t offset = 0;  // in the UTF-8 text
  std::size_t length = 0;
  std::optional<char32_t> character;  // nothing: the bytes are no well-formed UTF-8
};

struct Cp866Text {
  std::string bytes;  // each unconvertible place given as one '?'
  std::vector<Unconvertible> unconvertible;
};

// UTF-8 text in code page 866, with the places that have no code page 866 form; a byte that
// begins no well-formed sequence is one place of its own.
Cp866Text utf8ToCp866(std::string_view utf8);

}  // namespace prn
