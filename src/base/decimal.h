// The one decimal conversion of the description language.
#pragma once

#include <cstdint>
#include <string_view>

namespace prn {

// Leading blanks, tabs, vertical tabs and form feeds, one optional sign, then digits up to the
// first other character; 0 when there are none. The value wraps modulo 65536 and is read as a
// signed 16-bit number, as the 16-bit original did: 40000 gives -25536, 65536 gives 0.
inline std::int16_t parseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

// The value of the leading digits of a token that begins with one: the conversion above
// without its blanks and sign, for the codes of sequences and tables.
constexpr std::int16_t parseDigits(std::string_view text) {
  std::uint16_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
  }
  return static_cast<std::int16_t>(value);
}

// A number as the decimal conversion reads it, before any wrapping: its text as written
// (sign and digits) and its value, held at a bound far beyond every field.
struct WrittenNumber {
  std::string_view text;
  bool hasDigits = false;
  long long value = 0;
};

inline WrittenNumber readWrittenNumber(std::string_view token) {
  std::size_t i = 0;
  // The padding the decimal conversion passes over.
  while (i < token.size() &&
         (token[i] == ' ' || token[i] == '\t' || token[i] == '\v' || token[i] == '\f'))
    ++i;
  const std::size_t start = i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  WrittenNumber number;
  // Far beyond every field, and far below the overflow of the sum.
  constexpr long long kBound = 1'000'000'000'000LL;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    number.hasDigits = true;
    if (number.value < kBound) number.value = number.value * 10 + (token[i] - '0');
  }
  if (negative) number.value = -number.value;
  number.text = token.substr(start, i - start);
  return number;
}

constexpr bool startsWithDigit(std::string_view text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace prn
