#include "platform/driver_search.h"

namespace prn {

// On Windows the DOS rules are the native ones, so they make the only walk.
std::span<const PathRules> hostPathWalks() {
  static constexpr PathRules kWalks[] = {kDosPathRules};
  return kWalks;
}

}  // namespace prn
