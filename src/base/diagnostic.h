// The one way a run stops early: a diagnostic, thrown where the fault is found and printed
// once, at the top of the program.
#pragma once

#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/format.h"

namespace prn {

// What kind of fault a diagnostic reports. The tools that explain a diagnostic rather than
// only print it go by its kind, so that rewording a message changes nothing they say.
enum class Fault {
  // Faults of a description.
  UnknownCommand,  // a line's first word is no command word
  BadMnemonic,     // a sequence word is no character code
  TableEntry,      // an entry of a PROPORTIONAL or RECODE table is wrong
  Syntax,          // a line or a word the language does not allow where it stands
  BadValue,        // a value outside what its place accepts
  Duplicate,       // something given a second time that may be given once
  Undefined,       // a name that no definition before it gives
  Missing,         // a part that a command needs is not given
  Limit,           // more, or longer, than a driver can hold
  TableFull,       // one more for a table that is full: nothing after it can be checked
  Incomplete,      // the description lacks a command that every driver needs
  Unsupported,     // an item the driver file cannot hold
  NoMemory,        // storage could not be had
  // Faults of the files of a run.
  MissingInput,     // the description cannot be opened
  UnreadableInput,  // reading the description failed
  OutputFile,       // the driver file cannot be created or written
  DamagedDriver,    // a driver file that cannot be loaded or listed
  Inexpressible,    // a driver that no description can give
  Internal,         // a fault of the programs themselves
};

// A message of the translator: its fixed words ("%s", "%d", "%c" filled in order) and the
// kind of fault they report.
struct Message {
  Fault fault;
  std::string_view format;
};

class Diagnostic : public std::exception {
 public:
  // A message printed as it stands (the loader's, the listing's, the tools' own).
  Diagnostic(Fault fault, std::string message);
  // The translator's: printed after "BAD DRIVER in <command> command", with no line end.
  Diagnostic(std::string_view command, const Message& message,
             std::initializer_list<FormatArg> args = {});

  Fault fault() const { return fault_; }
  // The fixed words with their arguments; a translator's message begins with ": ".
  const std::string& message() const { return message_; }
  // The command a translator's diagnostic names (empty before the first command); none for
  // a message printed as it stands.
  const std::optional<std::string>& command() const { return command_; }
  // Makes a message raised below the translator (the writer's) the translator's own.
  void nameCommand(std::string_view command);

  // The diagnostic as it is printed.
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  void compose();

  Fault fault_;
  std::string message_;
  std::optional<std::string> command_;
  std::string text_;
};

// The translator's diagnostic for the command `command`.
[[noreturn]] void throwInCommand(std::string_view command, const Message& message,
                                 std::initializer_list<FormatArg> args = {});

}  // namespace prn
