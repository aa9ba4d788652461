// printf-style messages over bytes: "%s", "%d", "%03d" and "%c", never locale-dependent.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace prn {

// One value for a placeholder: "%s" takes the text, "%d", "%03d" and "%c" the number.
struct FormatArg {
  FormatArg(std::string_view value) : text(value) {}
  FormatArg(const std::string& value) : text(value) {}
  FormatArg(const char* value) : text(value) {}
  FormatArg(int value) : number(value) {}

  std::string_view text;
  int number = 0;
};

// Appends `format` to `out` with its placeholders replaced, in order, by `args`.
void appendFormatted(std::string& out, std::string_view format,
                     std::initializer_list<FormatArg> args = {});
std::string formatMessage(std::string_view format, std::initializer_list<FormatArg> args = {});

// Appends a number in decimal, at least `minDigits` digits (zero-padded).
void appendDecimal(std::string& out, long long value, int minDigits = 1);
std::string decimalText(long long value);

}  // namespace prn
