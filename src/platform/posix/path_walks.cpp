#include "platform/driver_search.h"

namespace prn {

// A PATH written for the old DOS host keeps working, and one of this host's own form does too.
std::span<const PathRules> hostPathWalks() {
  static constexpr PathRules kWalks[] = {kDosPathRules, kPosixPathRules};
  return kWalks;
}

}  // namespace prn
