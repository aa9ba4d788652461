// The translation run: the dispatch loop over a description, and the driver it gives.
#pragma once

#include <string>
#include <string_view>

#include "front/translation.h"
#include "image/driver_writer.h"

namespace prn {

// Reads the whole description through the dispatch loop, handing each command line to its
// handler.
void readCommands(Translation& t);

// Told of what a recovering run meets that the translation's own run does not go past.
class RecoveryListener {
 public:
  virtual ~RecoveryListener() = default;
  // A command failed with `diagnostic`; the reader still stands where it was raised.
  virtual void onError(const Diagnostic& diagnostic) = 0;
  // The current token, a line end or a comment, stands on the blank or comment line that
  // ended the block of the command before it.
  virtual void onBlockEnded(const Reader& reader) = 0;
  // A part every driver needs is missing at the end of the text, as the completeness checks
  // find it; each such part is told of, in the order of the checks.
  virtual void onIncomplete(const Diagnostic& diagnostic) = 0;
};

// Whether a run that reads on after errors must stop at this one: a table that is full, or
// storage that could not be had, leaves nothing after it to trust.
bool endsRecovery(Fault fault);

// Reads the whole description as readCommands does, but goes on after a command's error at
// the next line whose first word is a command word, with the failed command kept for what it
// was starting to be; `listener` hears of each error. An error that endsRecovery is thrown.
// At the end, every part a driver needs that neither a command nor a failed command gave is
// told of as an error of its own.
void readCommandsRecovering(Translation& t, RecoveryListener& listener);

// Reads the whole description through the dispatch loop and runs the completeness checks.
void translateDescription(Translation& t);

// The driver file of a finished translation; the writer's refusals name the last command, as
// every diagnostic of a translation does.
std::string writeTranslatedDriver(const Translation& t);
// The same file as content made while it is written, refused as writeTranslatedDriver refuses
// it, before any byte is made.
DriverContent translatedDriver(const Translation& t);

// A whole translation of description bytes held in memory: the driver file's bytes, or a
// thrown Diagnostic.
std::string translateBytes(std::string_view description);

}  // namespace prn
