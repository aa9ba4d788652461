// Standard output as bytes: no newline translation on any host.
#pragma once

#include <string_view>

namespace prn {

// Writes all of `bytes` to standard output; false when the write fails.
bool writeStandardOutput(std::string_view bytes);
// The same for standard error.
bool writeStandardError(std::string_view bytes);

}  // namespace prn
