// Standard output and standard error, written whole with no newline translation on any host.
// What the programs print is bytes of code page 866; a terminal that shows other characters
// can be given them converted, while a file or a pipe always gets the bytes.
#pragma once

#include <string>
#include <string_view>

namespace prn {

enum class ConsoleCharset {
  // Converted for a terminal that shows Unicode: on POSIX a terminal whose locale (LC_ALL,
  // LC_CTYPE, LANG) has the character set UTF-8, on Windows a console; the bytes otherwise.
  // Any terminal is shown control characters in their visible form.
  Auto,
  // The bytes, wherever they go.
  Cp866,
  // Converted wherever they go: UTF-8 to a file or a pipe, characters to a Windows console;
  // control characters in their visible form.
  Utf8,
};

enum class StandardStream { Output, Error };

// Whether the stream is a terminal: on Windows, a console.
bool isTerminal(StandardStream stream);

// Whether text written with `charset` to a stream that is a terminal or not (`terminal`) is
// given its terminal form, in which a name from a description, a driver or a file name cannot
// move the cursor, retitle the window or clear the screen.
constexpr bool showsControls(ConsoleCharset charset, bool terminal) {
  return charset == ConsoleCharset::Utf8 || (charset == ConsoleCharset::Auto && terminal);
}

// Whether the terminal form shows `byte` escaped: a control character other than tab and line
// feed, which the programs' own text uses, or DEL. Code page 866 has letters from 0x80 up.
constexpr bool isShownEscaped(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
}

// The escaped form of such a byte: a backslash and its octal code, as compilers print a stray
// byte ("\33" for ESC).
std::string shownEscaped(unsigned char byte);

// `bytes` in the terminal form: every byte that isShownEscaped in its escaped form, and the
// others, a backslash included, as they are.
std::string withControlsShown(std::string_view bytes);

// Writes all of `bytes` to standard output; false when the write fails.
bool writeStandardOutput(std::string_view bytes, ConsoleCharset charset);
// The same for standard error, which is looked at on its own: it may be a terminal while
// standard output is not.
bool writeStandardError(std::string_view bytes, ConsoleCharset charset);

}  // namespace prn
