// Storage the font and assignment commands take for names and tables.
#pragma once

#include <initializer_list>
#include <new>
#include <string_view>

#include "front/reader.h"

namespace prn {

inline constexpr Message kNoMemoryForFont{Fault::NoMemory,
                                          ": No memory for font definition in font '%s'"};
inline constexpr Message kNoMemoryForProportional{Fault::NoMemory,
                                                  ": No memory for PROPORTIONAL in font '%s'"};
inline constexpr Message kNoMemoryForAssignment{Fault::NoMemory, ": No memory for assignment"};

// Runs `make`; a failed allocation stops the translation with the command's own message
// rather than escaping as an exception nobody reports.
template <typename Make>
decltype(auto) takeStorage(const Reader& reader, const Message& message,
                           std::initializer_list<FormatArg> args, Make&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    abortTranslation(reader, message, args);
  }
}

}  // namespace prn
