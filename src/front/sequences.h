// Character codes and printer control sequences.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/decimal.h"
#include "base/mnemonics.h"
#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

// charCodeOf's answer for a token that is no code: outside the 16-bit codes.
inline constexpr int kNoCode = 0x10000;

// The code of a token as parseCharCode reads it: one character is its own code, a digit-led
// token its decimal value, anything else a mnemonic, a two-character one looked up with a
// blank after it. kNoCode when the token is no code.
constexpr int charCodeOf(std::string_view token) {
  if (token.empty()) return kNoCode;
  if (token.size() == 1) return static_cast<unsigned char>(token[0]);
  if (startsWithDigit(token)) return parseDigits(token);
  const char name[3] = {token[0], token[1], token.size() == 2 ? ' ' : token[2]};
  const int code = lookUpMnemonic({name, 3});
  return code < 0 ? kNoCode : code;
}

// A word of two or more characters that begins with "%" stands for these three bytes: 255,
// then the digit's value and the character for a word of three, or 255 and the character
// after the "%" for any other.
constexpr bool isParameterGroup(std::string_view word) {
  return word.size() >= 2 && word[0] == '%';
}
constexpr std::array<std::uint8_t, 3> parameterGroupOf(std::string_view word) {
  if (word.size() == 3)
    return {kParameterGroup, static_cast<std::uint8_t>(static_cast<unsigned char>(word[1]) - 48),
            static_cast<std::uint8_t>(word[2])};
  return {kParameterGroup, kParameterGroup, static_cast<std::uint8_t>(word[1])};
}

// The current token as a character code (charCodeOf); a two-character token that is no
// number keeps the blank it was looked up with. -1 when the token is no code and
// `reportErrors` is false.
std::int16_t parseCharCode(Reader& reader, bool reportErrors);

// The rest of the current line as a sequence; absent when no token stands before the line's
// end. Leaves the first token of the next line current.
SequenceSlot readSequence(Reader& reader);

}  // namespace prn
