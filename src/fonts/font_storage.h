// What the font and assignment commands say when storage for names and tables is refused.
#pragma once

#include "front/storage.h"

namespace prn {

inline constexpr Message kNoMemoryForFont{Fault::NoMemory,
                                          ": No memory for font definition in font '%s'"};
inline constexpr Message kNoMemoryForProportional{Fault::NoMemory,
                                                  ": No memory for PROPORTIONAL in font '%s'"};
inline constexpr Message kNoMemoryForAssignment{Fault::NoMemory, ": No memory for assignment"};

}  // namespace prn
