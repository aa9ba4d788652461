// Writing a whole block of bytes to a file descriptor, for the console and the output file.
#pragma once

#include <string_view>

namespace prn::posix {

// Writes all of `bytes`, going on after short writes and interrupted calls; false when a
// write fails.
bool writeAll(int fd, std::string_view bytes);

}  // namespace prn::posix
