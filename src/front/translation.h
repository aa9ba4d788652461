// One translation: the reader's state and the driver image it fills. Nothing is global, so
// any number of translations can run in one process.
#pragma once

#include <string>

#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

struct Translation {
  Translation(DosTextStream& stream, std::string sourceName)
      : reader(stream, std::move(sourceName)) {}

  // Every handler reaches the reader, so it also carries the optional observer of what the
  // translation accepts silently (reader.observer; prncheck sets one, prncomp none).
  Reader reader;
  DriverImage image;

  // The checker's run reads on after an error (see translate/run.h); prncomp never sets it.
  // A command that failed is then kept for what it was starting to be, so that the commands
  // after it are judged as though it had been given whole.
  bool recovering = false;
};

// A command handler: reads its command from the current token on and fills the image.
using CommandHandler = void (*)(Translation&);

}  // namespace prn
