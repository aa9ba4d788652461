// One translation: the reader's state and the driver image it fills. Nothing is global, so
// any number of translations can run in one process.
#pragma once

#include <string>

#include "device/letter_list.h"
#include "front/reader.h"
#include "image/driver_image.h"

namespace prn {

struct Translation {
  Translation(DosTextStream& stream, std::string sourceName, ScanForm scanForm = ScanForm::Vector)
      : reader(stream, std::move(sourceName), scanForm) {}

  // Every handler reaches the reader, so it also carries the optional observer of what the
  // translation accepts silently (reader.observer; prncheck sets one, prncomp none).
  Reader reader;
  DriverImage image;
  // The SCAN line's and the PASS line's letters are given once per run: a second SCAN after
  // SCAN S=0 finds them used up. The SCAN letters stand in the order a missing one is
  // reported (V before R and C), not in the header's order (kScanParamWords): a description
  // that lacks several names the same letter first as it always has.
  LetterList scanLineLetters{"SHWVRCMPNB"};
  LetterList passLineLetters{"NQ"};
};

// A command handler: reads its command from the current token on and fills the image.
using CommandHandler = void (*)(Translation&);

}  // namespace prn
