// The driver listing: a loaded image printed in a form close to the description language.
#pragma once

#include <string>
#include <string_view>

#include "image/driver_image.h"

namespace prn {

// Appends the listing of `image` to `out`; a damaged image throws its Diagnostic after the
// lines already appended.
void showDriver(const DriverImage& image, std::string& out);

// Appends one labelled sequence line: control codes as mnemonics, parameter groups as "%"
// words, other bytes as they stand. An absent sequence gives the label alone.
void listSequence(std::string& out, std::string_view label, SequenceView sequence);

}  // namespace prn
