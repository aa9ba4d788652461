// Storage the font and assignment commands take for names and tables.
#pragma once

#include <initializer_list>
#include <new>
#include <string_view>

#include "front/reader.h"

namespace prn {

inline constexpr std::string_view kNoMemoryForFont = ": No memory for font definition in font '%s'";
inline constexpr std::string_view kNoMemoryForProportional =
    ": No memory for PROPORTIONAL in font '%s'";
inline constexpr std::string_view kNoMemoryForAssignment = ": No memory for assignment";

// Runs `make`; a failed allocation stops the translation with the command's own message
// rather than escaping as an exception nobody reports.
template <typename Make>
decltype(auto) takeStorage(const Reader& reader, std::string_view message,
                           std::initializer_list<FormatArg> args, Make&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    abortTranslation(reader, message, args);
  }
}

}  // namespace prn
