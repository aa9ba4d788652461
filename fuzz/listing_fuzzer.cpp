// The input bytes as a driver file: loaded and listed, or refused with a message.
#include <cstdint>
#include <string>

#include "base/diagnostic.h"
#include "image/driver_loader.h"
#include "image/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prn::DriverImage image;
  std::string listing;
  try {
    prn::loadDriverBytes(image, std::string_view(reinterpret_cast<const char*>(data), size));
    prn::showDriver(image, listing);
  } catch (const prn::Diagnostic&) {
  }
  return 0;
}
