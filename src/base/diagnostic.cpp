/*
 * Composes the printed text whenever its parts change, so that text() and the noexcept what() only
 * hand out a stored string.
 */
#include "base/diagnostic.h"

namespace prn {

Diagnostic::Diagnostic(Fault fault, std::string message)
    : fault_(fault), message_(std::move(message)) {
  compose();
}

Diagnostic::Diagnostic(std::string_view command, const Message& message,
                       std::initializer_list<FormatArg> args)
    : fault_(message.fault), message_(formatMessage(message.format, args)), command_(command) {
  compose();
}

// The text is rebuilt from message_, so naming a second command replaces the first prefix.
void Diagnostic::nameCommand(std::string_view command) {
  command_ = command;
  compose();
}

void Diagnostic::compose() {
  text_.clear();
  // An empty command still counts as present and gets the prefix.
  if (command_) {
    text_ = "BAD DRIVER in ";
    text_ += *command_;
    text_ += " command";
  }
  text_ += message_;
}

void throwInCommand(std::string_view command, const Message& message,
                    std::initializer_list<FormatArg> args) {
  throw Diagnostic(command, message, args);
}

}  // namespace prn
