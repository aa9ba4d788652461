#include "platform/console.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <string>

#include "base/cp866.h"
#include "platform/posix/write_all.h"

namespace prn {
namespace {

// Whether the user's locale shows UTF-8. It is looked up in a locale object of its own, made
// this thread's for the one question: the process keeps the "C" locale, so nothing else the
// programs do can come to depend on it. (Not nl_langinfo_l: a statically linked C library
// answers it from the thread's locale, whichever locale it is given.)
bool localeIsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;  // a locale the system does not have
  const locale_t previous = uselocale(locale);
  std::string codeset;
  for (const char* c = nl_langinfo(CODESET); *c; ++c)
    if (*c != '-') codeset += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
  uselocale(previous);
  freelocale(locale);
  return codeset == "UTF8";
}

int descriptorOf(StandardStream stream) {
  return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

bool writeStandard(StandardStream stream, std::string_view bytes, ConsoleCharset charset) {
  const int fd = descriptorOf(stream);
  // Only auto asks the terminal: the other two decide alone.
  const bool terminal = charset == ConsoleCharset::Auto && isTerminal(stream);
  if (!showsControls(charset, terminal)) return posix::writeAll(fd, bytes);
  const std::string shown = withControlsShown(bytes);
  if (charset == ConsoleCharset::Utf8 || localeIsUtf8())
    return posix::writeAll(fd, cp866ToUtf8(shown));
  return posix::writeAll(fd, shown);
}

}  // namespace

bool isTerminal(StandardStream stream) {
  return isatty(descriptorOf(stream)) == 1;
}

bool writeStandardOutput(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Output, bytes, charset);
}

bool writeStandardError(std::string_view bytes, ConsoleCharset charset) {
  return writeStandard(StandardStream::Error, bytes, charset);
}

}  // namespace prn
