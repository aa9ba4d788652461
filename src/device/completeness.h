// The checks that a finished description holds everything a driver needs.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>
#include <vector>

#include "front/translation.h"

namespace prn {

// What the checks look for, one a check, in the order they run.
enum class DriverPart {
  Fonts,
  InitialFont,
  Passes,
  GraphicsDensity,
  GraphicsOn,
  GraphicsMax,
  Vertical,
  Assignments,
  Count
};
using DriverParts = std::bitset<static_cast<std::size_t>(DriverPart::Count)>;

// Stops the translation at the first part that is missing.
void checkCompleteness(Translation& t);

// The checks' messages in their order (": No PASS definition"...), for the tools that answer
// one of them; empty past the last.
inline constexpr std::size_t kCompletenessCheckCount = static_cast<std::size_t>(DriverPart::Count);
std::string_view completenessMessage(std::size_t index);

// Every part that is missing, in the order of the checks, leaving out those in `given` (what
// failed commands would have set): a run that reads on after errors reports each. Without a
// GRAPHICS block its ON and MAX are not missing on their own.
std::vector<Message> missingParts(const DriverImage& image, DriverParts given);

}  // namespace prn
