// Code page 866, the character set of descriptions and of everything the programs print, and
// Unicode: one byte is one character either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace prn {

// The character that `byte` stands for; bytes below 0x80 stand for themselves.
char32_t unicodeFromCp866(unsigned char byte);
// The byte of `c` in code page 866, or nothing when it has none.
std::optional<unsigned char> cp866FromUnicode(char32_t c);
// Code page 866 bytes as UTF-8 text.
std::string cp866ToUtf8(std::string_view bytes);

}  // namespace prn
