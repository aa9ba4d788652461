#include "image/listing.h"

#include "front/message.h"

namespace prn {

void showDriver(const DriverImage& image, std::string&) {
  if (image.header.magic != DRIVER_MAGIC) throw Diagnostic("Bad driver structure\n");
}

}  // namespace prn
