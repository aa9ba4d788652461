// The input bytes as a driver file: loaded and listed, or refused with a message. Loaded from
// memory and read as a file is, in pieces, both must end alike.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/diagnostic.h"
#include "image/driver_loader.h"
#include "image/listing.h"

namespace {

// The listing, or the diagnostic.
template <typename Load>
std::string outcome(Load&& load) {
  prn::DriverImage image;
  std::string listing;
  try {
    load(image);
    prn::showDriver(image, listing);
  } catch (const prn::Diagnostic& diagnostic) {
    return "refused: " + diagnostic.text();
  }
  return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string loaded =
      outcome([&](prn::DriverImage& image) { prn::loadDriverBytes(image, bytes); });
  prn::MemoryInput input(bytes, size == 0 ? 1 : 1 + data[0] % 61);
  const std::string streamed = outcome([&](prn::DriverImage& image) {
    prn::ByteReader in(input);
    prn::loadDriverFrom(image, in);
  });
  if (streamed != loaded) std::abort();
  return 0;
}
