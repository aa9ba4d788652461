#include "platform/system_error.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <locale.h>

namespace prn {

std::string systemErrorText(unsigned long error) {
  const int number = static_cast<int>(error);
  // The C locale's text, so that the words are the same bytes whatever the user's locale.
  const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) return std::strerror(number);
  std::string text = ::strerror_l(number, c);
  ::freelocale(c);
  return text;
}

std::string lastSystemError() {
  return systemErrorText(static_cast<unsigned long>(errno));
}

}  // namespace prn
