// The driver listing: a loaded image printed in a form close to the description language.
#pragma once

#include <string>

#include "image/driver_image.h"

namespace prn {

// Appends the listing of `image` to `out`; a damaged image throws its Diagnostic after the
// lines already appended.
void showDriver(const DriverImage& image, std::string& out);

}  // namespace prn
