// The checks that a finished description holds everything a driver needs.
#pragma once

#include <cstddef>
#include <string_view>

#include "front/translation.h"

namespace prn {

void checkCompleteness(Translation& t);

// The checks' messages in their order (": No PASS definition"...), for the tools that answer
// one of them; empty past the last.
inline constexpr std::size_t kCompletenessCheckCount = 8;
std::string_view completenessMessage(std::size_t index);

}  // namespace prn
