#include "image/driver_loader.h"

namespace prn {

// Not handled yet: no driver is ever found.
bool loadDriver(DriverImage&, const std::string&) { return false; }
void loadDriverBytes(DriverImage&, std::string_view) {}

}  // namespace prn
