#include "platform/system_error.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <locale.h>

namespace prn {

std::string lastSystemError() {
  const int error = errno;
  // The C locale's text, so that the words are the same bytes whatever the user's locale.
  const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0)) return std::strerror(error);
  std::string text = ::strerror_l(error, c);
  ::freelocale(c);
  return text;
}

}  // namespace prn
