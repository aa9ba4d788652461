// A whole translation of the input bytes in memory; a driver that translates is loaded back
// and listed, which must succeed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "front/message.h"
#include "front/run.h"
#include "image/driver_loader.h"
#include "image/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view description(reinterpret_cast<const char*>(data), size);
  std::string driver;
  try {
    driver = prn::translateBytes(description);
  } catch (const prn::Diagnostic&) {
    return 0;
  }
  prn::DriverImage image;
  std::string listing;
  try {
    prn::loadDriverBytes(image, driver);
    prn::showDriver(image, listing);
  } catch (const prn::Diagnostic&) {
    std::abort();  // a driver the translator wrote must load and list
  }
  return 0;
}
