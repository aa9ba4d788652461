// Standard output and standard error, written whole with no newline translation on any host.
// What the programs print is bytes of code page 866; a terminal that shows other characters
// can be given them converted, while a file or a pipe always gets the bytes.
#pragma once

#include <string_view>

namespace prn {

enum class ConsoleCharset {
  // Converted for a terminal that shows Unicode: on POSIX a terminal whose locale (LC_ALL,
  // LC_CTYPE, LANG) has the character set UTF-8, on Windows a console; the bytes otherwise.
  Auto,
  // The bytes, wherever they go.
  Cp866,
  // Converted wherever they go: UTF-8 to a file or a pipe, characters to a Windows console.
  Utf8,
};

// Writes all of `bytes` to standard output; false when the write fails.
bool writeStandardOutput(std::string_view bytes, ConsoleCharset charset);
// The same for standard error, which is looked at on its own: it may be a terminal while
// standard output is not.
bool writeStandardError(std::string_view bytes, ConsoleCharset charset);

}  // namespace prn
