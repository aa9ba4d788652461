#include "device/completeness.h"

namespace prn {

// Nothing is required yet: every description that reaches its end is written out.
void checkCompleteness(Translation&) {}

}  // namespace prn
