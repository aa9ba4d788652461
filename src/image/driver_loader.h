// Reading a driver file back into a driver image.
#pragma once

#include <string>
#include <string_view>

#include "image/driver_image.h"

namespace prn {

// Finds `name` as given, then along PATH, and loads it into `image`. False when the file is
// found nowhere (the image is then unchanged); a damaged file throws its Diagnostic.
bool loadDriver(DriverImage& image, const std::string& name);

// Loads driver bytes already in memory; a damaged file throws its Diagnostic.
void loadDriverBytes(DriverImage& image, std::string_view bytes);

}  // namespace prn
