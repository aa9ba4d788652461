/*
 * Fills a format in one pass, taking the next argument at each placeholder and writing numbers
 * through appendDecimal.
 */
#include "base/format.h"

namespace prn {

void appendDecimal(std::string& out, long long value, int minDigits) {
  char digits[24];
  int count = 0;
  // Negated as unsigned, because the smallest long long has no positive counterpart.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // Digits come lowest first and are copied out backwards; running at least once gives 0 its
  // digit.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out += '-';
  // The sign is not counted: -7 with minDigits 3 gives -007.
  for (int pad = count; pad < minDigits; ++pad) out += '0';
  while (count > 0) out += digits[--count];
}

void appendFormatted(std::string& out, std::string_view format,
                     std::initializer_list<FormatArg> args) {
  const FormatArg* next = args.begin();
  auto take = [&]() -> const FormatArg& {
    // Once the arguments run out, %d prints 0 and %s nothing.
    static const FormatArg kMissing{0};
    return next != args.end() ? *next++ : kMissing;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A final % is copied as it is, which also keeps rest[0] below within bounds.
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
      // Only the % is copied, so "%%d" with 5 gives "%5".
      out += c;
    }
  }
}

std::string decimalText(long long value) {
  std::string out;
  appendDecimal(out, value);
  return out;
}

std::string formatMessage(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  appendFormatted(out, format, args);
  return out;
}

}  // namespace prn
