// How the programs' code page 866 output is shown on a terminal: the option
// --charset=auto|cp866|utf-8 where a program takes options, else the variable PRN_CHARSET,
// else auto.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "tools/options.h"

namespace prn {

inline constexpr OptionSpec kCharsetOption{"--charset", true};

struct CharsetChoice {
  std::optional<std::string> variable;           // PRN_CHARSET as the environment holds it
  ConsoleCharset chosen = ConsoleCharset::Auto;  // set by the run once its command line is read
  bool outputIsTerminal = false;                 // standard output, as the environment gives it
  // Standard output is UTF-8 already (prncheck's JSON document), so it goes out as it is.
  bool outputIsUtf8 = false;
};

// How standard output is written: as chosen, unless it is UTF-8 already. A JSON document
// escapes every control character itself, so a terminal is shown nothing raw.
inline ConsoleCharset outputCharset(const CharsetChoice& charset) {
  return charset.outputIsUtf8 ? ConsoleCharset::Cp866 : charset.chosen;
}

// Whether standard output gets the terminal form of the text (see showsControls).
bool outputShowsControls(const CharsetChoice& charset);

// The choice as the environment starts it.
CharsetChoice charsetFromEnvironment();

// Sets `charset.chosen` from the --charset of `line`, else from the variable. An unknown value
// is a usage error: the complaint is appended to `err` and the status returned, and the
// complaint is to be written unconverted, since it quotes what the user typed.
std::optional<int> chooseCharset(const ToolInfo& tool, const CommandLine& line,
                                 CharsetChoice& charset, std::string& err);

// The same from the variable alone, for prncomp, whose command line has no options: the
// complaint is one line naming `program`.
std::optional<int> chooseCharsetFromVariable(std::string_view program, CharsetChoice& charset,
                                             std::string& err);

}  // namespace prn
