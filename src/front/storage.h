// Storage a command takes while it reads: names, tables, the records of a block.
#pragma once

#include <initializer_list>
#include <new>

#include "front/reader.h"

namespace prn {

// Runs `make`; a failed allocation stops the translation with the command's own message
// rather than escaping as an exception nobody reports. Tests hand it a `make` that fails.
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
