/*
 * Builds error texts with a small printf-like formatter and throws them as a Diagnostic, the
 * command's name placed before the formatted message.
 */
#include "front/message.h"

#include <cstdlib>

namespace prn {

void appendDecimal(std::string& out, int value, int minDigits) {
  char digits[16];
  int count = 0;
  // Negated as unsigned, because negating the lowest int would overflow.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out += '-';
  // The sign is not counted as a digit: -5 with minDigits 3 gives "-005".
  for (int pad = count; pad < minDigits; ++pad) out += '0';
  while (count > 0) out += digits[--count];
}

void appendFormatted(std::string& out, std::string_view format,
                     std::initializer_list<FormatArg> args) {
  const FormatArg* next = args.begin();
  // Hands out the arguments in order; once they run out, each further directive gets the one made
  // from 0.
  auto take = [&]() -> const FormatArg& {
    static const FormatArg missing{0};
    return next != args.end() ? *next++ : missing;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A "%" that ends the format is copied, so rest below is never empty.
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    std::string_view rest = format.substr(i + 1);
    if (rest.starts_with("03d")) {
      appendDecimal(out, take().number, 3);
      i += 3;
    } else if (rest[0] == 'd') {
      appendDecimal(out, take().number);
      ++i;
    } else if (rest[0] == 's') {
      out += take().text;
      ++i;
    } else if (rest[0] == 'c') {
      out += static_cast<char>(take().number);
      ++i;
    } else {
      // Only the "%" is copied and the next character is read afresh: "%%d" with 5 gives "%5".
      out += c;
    }
  }
}

std::string formatMessage(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  appendFormatted(out, format, args);
  return out;
}

// The format follows "command" directly, so it must bring its own punctuation.
void throwBadDriver(std::string_view commandName, std::string_view format,
                    std::initializer_list<FormatArg> args) {
  std::string text = "BAD DRIVER in ";
  text += commandName;
  text += " command";
  appendFormatted(text, format, args);
  throw Diagnostic(std::move(text));
}

}  // namespace prn
